/*
 * Loads a skin file through a manager object and answers its pictures, colours, numbers and flags,
 * for the skinned components that use it. After a successful load, each skinned component of the
 * owning form that points at the theme has its theme set again, so it re-reads its look. The
 * built-in variant keeps the skin's bytes in the stored form. Reading those bytes writes them to a
 * freshly named temporary file, created exclusively, and loads it; writing them copies the file
 * named by the last SetThemeFile back out. The theme manager pushes its style and file theme to
 * the components named in its list, looked up in its owner form or frame, and drops names and the
 * theme when those components are removed.
 */
#include "skin/theme/Kivmgr.h"

#include "framework/CheckLst.h"
#include "framework/Dialogs.h"
#include "framework/FormReader.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "framework/SysUtils.h"
#include "skin/theme/Frmthememgr.h"
#include "skin/theme/Kiv2skinreaderTemp.h"
#include "skin/theme/Kivpublic.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <vector>

namespace {

// These names reach components through the framework's property calls by string; SkinData is
// matched without regard to case.
const QString SkinDataProp = QStringLiteral("SkinData");
const QString FileThemeProp = QStringLiteral("FileTheme");
const QString UIStyleProp = QStringLiteral("UIStyle");

// The class name without any namespace qualifier, as the framework's classes report it.
QString PlainClassName(const TComponent* c)
{
    // For example, "Kiv::TkivButton" gives "TkivButton", and a name without "::" is returned
    // unchanged.
    const QString n = c->ClassName();
    const qsizetype colons = n.lastIndexOf(QLatin1String("::"));
    return colons < 0 ? n : n.mid(colons + 2);
}

// Skinned components are known by their class name's first four characters, exact case.
bool IsKivClass(const TComponent* c) { return PlainClassName(c).startsWith(QLatin1String("Tkiv")); }

// A form or a frame: the owners whose components a manager reaches.
bool IsFormOrFrame(const TComponent* c)
{
    // Frames are recognised by class name through inherits rather than by a cast.
    return c && (dynamic_cast<const TCustomForm*>(c) || c->inherits("TCustomFrame"));
}

// A name is taken when anything is there, a dangling link included.
bool NameTaken(const String& path)
{
    const QFileInfo fi(path);
    // exists() follows a link, so a link to nothing answers false; isSymLink catches that case.
    return fi.exists() || fi.isSymLink();
}

}  // namespace

// FromThemeFile with a missing or unusable theme answers false and falls back to DeepBlue. Any
// other style answers false and keeps that style as the effective one.
bool UsingFileTheme(TkivFileTheme* FileTheme, TkivUIStyle Style, TkivUIStyle& EffectiveStyle)
{
    EffectiveStyle = Style;
    if (Style != FromThemeFile)
        return false;
    if (FileTheme && FileTheme->CanUse())
        return true;
    EffectiveStyle = DeepBlue;
    return false;
}

// ---------------------------------------------------------------------------------------------
// TkivFileTheme

TkivFileTheme::TkivFileTheme(TComponent* AOwner) : TComponent(AOwner), FManager(std::make_unique<TkivFileThemeMgr>())
{
}

TkivFileTheme::~TkivFileTheme() = default;

void TkivFileTheme::SetThemeFile(const String& Value)
{
    // Taken before FThemeFile changes: the first file a theme gets does not cause the form's frame
    // to be recomputed at the end.
    const bool wasEmpty = FThemeFile.isEmpty();

    String found;
    if (FileExists(Value)) {
        found = Value;
    } else {
        // Stored forms may carry paths written on the desktop, with backslashes.
        const String name = Value.mid(LastDelimiter(QStringLiteral("/\\:"), Value));
        // An empty name searches nothing, and the theme is left unchanged.
        if (!name.isEmpty()) {
            // After the application's directory, the skins installed with the program (found
            // relative to it, wherever the package put it), then the system's skin directories.
            const String appDir = QCoreApplication::applicationDirPath();
            // Directories are searched in this order and the first hit wins. Empty entries are
            // skipped below.
            std::vector<String> dirs{appDir};
            if (!appDir.isEmpty())
                dirs.push_back(QDir::cleanPath(appDir + QStringLiteral("/../share/rq27m/skins")));
            for (const char* d : KIV_SYSTEM_SKIN_DIRS)
                dirs.push_back(QString::fromLatin1(d));
            for (const String& d : dirs) {
                if (d.isEmpty())
                    continue;
                const String candidate = IncludeTrailingPathDelimiter(d) + name;
                if (FileExists(candidate)) {
                    found = candidate;
                    break;
                }
            }
        }
    }
    if (found.isEmpty())
        return;

    // The file name is kept even when loading fails. FReady is then false, and no component is
    // told.
    FThemeFile = found;
    FReady = FManager->LoadFromFile(found, FPassword);
    if (!FReady)
        return;

    auto* form = dynamic_cast<TCustomForm*>(Owner());
    if (!form)
        return;
    // The users of this theme re-read their look by having it set again. Their setters may change
    // the owner's components, so the walk holds guarded pointers.
    std::vector<QPointer<TComponent>> comps;
    // The components are listed before any setter runs, because a setter can add or remove
    // components of the owner.
    for (int i = 0; i < form->ComponentCount(); ++i)
        comps.emplace_back(form->Components(i));
    bool frameUsesTheme = false;
    for (const QPointer<TComponent>& c : comps) {
        if (!c)
            continue;
        const bool usesThis = c->GetComponentProp(FileThemeProp) == this;
        if (usesThis && (c->inherits("TkivForm") || c->inherits("TkivMDIForm")))
            frameUsesTheme = true;
        if (usesThis && IsKivClass(c) && c->HasProperty(FileThemeProp)) {
            // Setting null and then this again makes the setter see a change. The guard is tested
            // again because the first set may have freed the component.
            c->SetComponentProp(FileThemeProp, nullptr);
            if (c)
                c->SetComponentProp(FileThemeProp, this);
        }
    }
    // The frame is recomputed only when a file replaces an earlier one and a skinned form or MDI
    // frame uses this theme.
    if (frameUsesTheme && !wasEmpty)
        form->SetWindowPosFrameChanged();
}

void TkivFileTheme::SetPassword(const String& Value)
{
    FPassword = Value;
    // An empty password does not reload. The base setter is called explicitly, so
    // FBuiltInThemeFile of a built-in theme keeps its value.
    if (!Value.isEmpty())
        TkivFileTheme::SetThemeFile(FThemeFile);
}

TBitmap* TkivFileTheme::GetBitmap(Tsk2SkinBitmapElement Element) const { return FManager->GetBitmap(Element); }

void TkivFileTheme::GetBitmap2(Tsk2SkinBitmapElement Element, TBitmap* Target, int FrameCount, int FrameIndex) const
{
    if (!Target)
        return;
    TBitmap* source = GetBitmap(Element);
    // Only when both numbers are nonzero is a single frame cut out of the picture. Otherwise the
    // whole picture is copied. A missing picture leaves the target empty.
    if (FrameCount != 0 && FrameIndex != 0) {
        if (source)
            SpitBitmap(source, Target, FrameCount, FrameIndex);
        else
            Target->Assign(nullptr);
        return;
    }
    Target->Assign(source);
}

TColor TkivFileTheme::GetColor(Tsk2SkinColorElement Element) const { return FManager->GetColor(Element); }

int TkivFileTheme::GetInt(Tsk2IntElement Element) const { return FManager->GetInt(Element); }

bool TkivFileTheme::GetBool(Tsk2BoolElement Element) const { return FManager->GetBool(Element); }

// ---------------------------------------------------------------------------------------------
// TkivBuiltInFileTheme

std::function<String()> TkivBuiltInFileTheme::NewGuidText = [] { return Kiv2sys::GUIDToString(Kiv2sys::CoCreateGuid()); };

TkivBuiltInFileTheme::TkivBuiltInFileTheme(TComponent* AOwner) : TkivFileTheme(AOwner) {}

void TkivBuiltInFileTheme::SetThemeFile(const String& Value)
{
    // Remembered even when loading fails. WriteBinaryProperty reads this file back.
    FBuiltInThemeFile = Value;
    TkivFileTheme::SetThemeFile(Value);
}

String TkivBuiltInFileTheme::TempSkinName(const String& TempDir, const String& GuidText)
{
    // A slash in the text would place the file in another directory, and empty text gives no name;
    // both answer an empty name.
    if (GuidText.isEmpty() || GuidText.contains(QLatin1Char('/')))
        return String();
    const String base = IncludeTrailingPathDelimiter(TempDir) + GuidText;
    const String ext = QStringLiteral(".kvt");
    // For example, directory /tmp and text G try /tmp/G.kvt first, then /tmp/G1.kvt and onward up
    // to MaxNameSuffix. When all of them are taken, the answer is empty.
    if (!NameTaken(base + ext))
        return base + ext;
    for (int i = 1; i <= MaxNameSuffix; ++i) {
        const String name = base + QString::number(i) + ext;
        if (!NameTaken(name))
            return name;
    }
    return String();
}

bool TkivBuiltInFileTheme::ReadBinaryProperty(const String& PropName, const QByteArray& Data)
{
    if (PropName.compare(SkinDataProp, Qt::CaseInsensitive) != 0)
        return TkivFileTheme::ReadBinaryProperty(PropName, Data);
    const String dir = Kiv2sys::GetTempPath();
    // Each attempt takes a fresh name; the file is created exclusively (never an existing file or
    // link) and removed when `file` goes out of scope, whatever happens while loading.
    for (int attempt = 0; attempt < SaveAttempts; ++attempt) {
        // A null NewGuidText gives empty text, so the attempt is skipped.
        const String name = TempSkinName(dir, NewGuidText ? NewGuidText() : String());
        if (name.isEmpty())
            continue;
        TSk2TempFile file;
        if (!file.Create(name))
            continue;
        bool saved = false;
        {
            QFile out;
            // The data is written through the descriptor of the file just created. DontCloseHandle
            // leaves closing it to `file`, and a short write or failed flush counts as not saved.
            if (out.open(file.Fd(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
                saved = out.write(Data) == Data.size() && out.flush();
        }
        if (!saved) {
            file.Remove();
            continue;
        }
        // The base setter loads the temporary file, and FBuiltInThemeFile keeps its earlier value.
        TkivFileTheme::SetThemeFile(name);
        return true;
    }
    // The skin could not be saved anywhere: the theme stays as it was.
    return true;
}

bool TkivBuiltInFileTheme::WriteBinaryProperty(const String& PropName, QByteArray& Data) const
{
    // Nothing is written for other properties or when the remembered file is not on disk.
    if (PropName.compare(SkinDataProp, Qt::CaseInsensitive) != 0 || !FileExists(FBuiltInThemeFile))
        return false;
    QFile in(FBuiltInThemeFile);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    Data = in.readAll();
    // A read error answers false, even though Data may already hold part of the file.
    return in.error() == QFileDevice::NoError;
}

// ---------------------------------------------------------------------------------------------
// TkivThemeManager

TkivThemeManager::TkivThemeManager(TComponent* AOwner)
    : TComponent(AOwner), FCompList(std::make_unique<TkivThemeMgrCompList>())
{
    // Goes through the setter, so listed components are updated and the style-change event can
    // fire.
    SetUIStyle(DeepBlue);
}

TkivThemeManager::~TkivThemeManager() = default;

void TkivThemeManager::SetUIStyle(TkivUIStyle Value)
{
    const TkivUIStyle old = FUIStyle;
    FUIStyle = Value;
    // The list is pushed even when the style is unchanged; the event fires only on a change.
    UpdateAll();
    if (old != Value && OnUIStyleChanged)
        OnUIStyleChanged(this);
}

void TkivThemeManager::SetFileTheme(TkivFileTheme* Value)
{
    // The old theme stops notifying this manager. Registering with the new one lets its removal
    // clear FFileTheme. Calling SetUIStyle sends both the style and the theme to the listed
    // components again.
    if (FFileTheme && FFileTheme != Value)
        FFileTheme->RemoveFreeNotification(this);
    FFileTheme = Value;
    if (Value)
        Value->FreeNotification(this);
    SetUIStyle(FUIStyle);
}

void TkivThemeManager::SetCompList(TkivThemeMgrCompList* Value)
{
    if (Value == FCompList.get())
        return;
    if (Value)
        FCompList->Assign(Value);
    else
        FCompList->Clear();
}

void TkivThemeManager::UpdateAll()
{
    // A listed component that leads back here (the manager itself, or another manager listing
    // this one) must not start the walk again.
    if (FUpdating)
        return;
    TComponent* owner = Owner();
    if (!IsFormOrFrame(owner))
        return;
    FUpdating = true;
    // Clears FUpdating on every way out of the walk, an exception included.
    struct TReset {
        bool& f;
        ~TReset() { f = false; }
    } reset{FUpdating};
    // The names are copied first, because a setter may remove components, and removal
    // notifications delete names from the list.
    const QStringList names = [this] {
        QStringList l;
        for (int i = 0; i < FCompList->Count(); ++i)
            l << FCompList->Get(i);
        return l;
    }();
    for (const QString& name : names) {
        TComponent* c = owner->FindComponent(name);
        if (!c || c == this)
            continue;
        // The style setter may destroy the component, so the theme is set only while the guard
        // still holds it.
        QPointer<TComponent> guard(c);
        c->SetPropValue(UIStyleProp, QVariant::fromValue(FUIStyle));
        if (guard)
            c->SetComponentProp(FileThemeProp, FFileTheme);
    }
}

void TkivThemeManager::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove || !AComponent || AComponent == this)
        return;
    if (FCompList) {
        const int i = FCompList->IndexOf(AComponent->Name());
        // A component without a name is never taken off the list.
        if (i >= 0 && !AComponent->Name().isEmpty())
            FCompList->Delete(i);
    }
    if (AComponent == FFileTheme) {
        FFileTheme = nullptr;
        // Set directly without UpdateAll, so the listed components are not told of the change.
        FUIStyle = DeepBlue;
    }
}

// ---------------------------------------------------------------------------------------------
// Design-time operations

void ThemeManagerEdit(TkivThemeManager* Manager)
{
    if (!Manager)
        return;
    TComponent* owner = Manager->Owner();
    if (!IsFormOrFrame(owner))
        return;
    {
        std::unique_ptr<TfrmMgr> dialog(NewForm<TfrmMgr>(nullptr));
        TCheckListBox* list = dialog->List;
        for (int i = 0; i < owner->ComponentCount(); ++i) {
            TComponent* c = owner->Components(i);
            // The dialog offers only skinned components that have both properties, leaves managers
            // out, and ticks those already on the list.
            if (!IsKivClass(c) || !c->HasProperty(UIStyleProp) || !c->HasProperty(FileThemeProp) ||
                dynamic_cast<TkivThemeManager*>(c))
                continue;
            const int index = list->Items()->AddObject(c->Name(), c);
            list->SetChecked(index, Manager->CompList()->IndexOf(c->Name()) >= 0);
        }
        // Only OK rewrites the list, as one batched update; UpdateAll below runs after either
        // answer, once the dialog has been freed.
        if (dialog->ShowModal() == mrOk) {
            TkivThemeMgrCompList* names = Manager->CompList();
            names->BeginUpdate();
            names->Clear();
            for (int i = 0; i < list->Count(); ++i)
                if (list->Checked(i))
                    names->Add(list->Items()->Get(i));
            names->EndUpdate();
        }
    }
    Manager->UpdateAll();
}

void FileThemeEdit(TkivFileTheme* FileTheme)
{
    if (!FileTheme)
        return;
    TOpenDialog dialog(nullptr);
    dialog.SetFilter(QString::fromLatin1(KIV_SKIN_FILE_FILTER));
    if (dialog.Execute())
        FileTheme->SetThemeFile(dialog.FileName());
}

void BuiltInFileThemeEdit(TkivBuiltInFileTheme* FileTheme)
{
    if (!FileTheme)
        return;
    TOpenDialog dialog(nullptr);
    dialog.SetFilter(QString::fromLatin1(KIV_SKIN_FILE_FILTER));
    if (dialog.Execute())
        FileTheme->SetThemeFile(dialog.FileName());
}

void RegisterThemeClasses()
{
    // The classes are registered once per process; later calls return at once.
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterClass<TkivFileTheme>("TkivFileTheme");
    RegisterClass<TkivBuiltInFileTheme>("TkivBuiltInFileTheme");
    RegisterClass<TkivThemeManager>("TkivThemeManager");
    RegisterPersistentPointer<TkivThemeMgrCompList>();
    RegisterCheckListClasses();
}
