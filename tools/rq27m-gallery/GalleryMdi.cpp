// The skinned MDI frame: two MDI forms per look with a main menu (File, Window) and three skinned
// children: in one the last child is maximised, so that its control buttons sit in the form's menu
// bar; in the other the children are cascaded by the skinned frame, so their own frames show.
#include "Gallery.h"

#include "framework/FormsMdi.h"
#include "framework/StdCtrls.h"
#include "skin/frame/Kivform.h"
#include "skin/frame/KivformMdi.h"
#include "skin/frame/Kivmainmenu.h"

namespace {

TMenuItem* NewItem(TComponent* Owner, TMenuItem* Parent, const QString& Caption)
{
    auto* item = new TMenuItem(Owner);
    item->SetCaption(Caption);
    Parent->Add(item);
    return item;
}

enum class TChildren { LastMaximised, Cascaded };

TForm* MdiForm(TkivUIStyle Style, TkivFileTheme* Theme, TChildren Children)
{
    auto* form = NewForm<TForm>(Application);
    form->SetFormStyle(fsMDIForm);
    form->SetCaption(QStringLiteral("MDI form"));
    form->SetBounds(80, 80, 560, 400);
    auto* frame = new TkivMDIForm(form);
    frame->SetFileTheme(Theme);
    frame->SetUIStyle(Style);
    frame->SetTitleBarDrawAppIcon(false);

    auto* menu = new TkivMainMenu(form);
    menu->SetFileTheme(Theme);
    menu->SetUIStyle(Style);
    TMenuItem* file = NewItem(form, menu->Items(), QStringLiteral("&File"));
    NewItem(form, file, QStringLiteral("&New"));
    NewItem(form, file, QStringLiteral("E&xit"))->OnClick = [form](TObject*) { form->Close(); };
    TMenuItem* window = NewItem(form, menu->Items(), QStringLiteral("&Window"));
    NewItem(form, window, QStringLiteral("&Tile"))->OnClick = [form](TObject*) { form->Tile(); };
    NewItem(form, window, QStringLiteral("&Cascade"))->OnClick = [form](TObject*) { form->Cascade(); };
    form->SetWindowMenu(window);
    frame->SetMenu(menu);

    TForm* last = nullptr;
    for (int i = 1; i <= 3; ++i) {
        auto* child = new TForm(form);
        child->SetFormStyle(fsMDIChild);
        child->SetCaption(QStringLiteral("Document %1").arg(i));
        child->SetBounds(20 + 40 * (i - 1), 20 + 30 * (i - 1), 260, 180);
        auto* childFrame = new TkivForm(child);
        childFrame->SetFileTheme(Theme);
        childFrame->SetUIStyle(Style);
        childFrame->SetTitleBarDrawAppIcon(false);
        auto* label = new TLabel(child);
        label->SetParent(childFrame);
        label->SetBounds(12, childFrame->GetTitleBarHeight() + 10, 220, 16);
        label->SetCaption(QStringLiteral("The text of document %1").arg(i));
        child->Show();
        last = child;
    }
    if (Children == TChildren::LastMaximised)
        last->SetWindowState(wsMaximized);
    else
        frame->Cascade();
    return form;
}

TForm* MdiWindow(TkivUIStyle Style, TkivFileTheme* Theme)
{
    return MdiForm(Style, Theme, TChildren::LastMaximised);
}
TForm* MdiCascadeWindow(TkivUIStyle Style, TkivFileTheme* Theme)
{
    return MdiForm(Style, Theme, TChildren::Cascaded);
}
RQ_GALLERY_WINDOW("MDI", MdiWindow);
RQ_GALLERY_WINDOW("MDI-cascade", MdiCascadeWindow);

}  // namespace
