// The popup notification: TkivMSNPopForm driving its window TfrmMSNPopForm. Its stored definition,
// where it appears, how long it stays (with a tick counter the test moves itself), the close mark,
// clicks on the background and the labels, and its pixels. Headless (offscreen); the animation
// time is 0 where the slide does not matter.
#include "framework/FormReader.h"
#include "framework/Resources.h"
#include "platform/WinBase.h"
#include "skin/frame/KivformPopup.h"
#include "skin/theme/Kivpublic.h"
#include "testsupport/TestSupport.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// A popup whose window reads the ticks from Now, recording the component's events in order.
class MSNPop : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The component is made without an owner, so this unique_ptr alone frees it; TearDown
        // resets it, and AComponentFreedWhileItsWindowIsUpSaysNothing resets it early to watch
        // what the teardown fires.
        pop = std::make_unique<TkivMSNPopForm>(nullptr);
        // The window takes its tick count from this lambda, so TickAt can set Now and run the stay
        // one step at a time; the tests that pass nullptr instead measure ShownAt against
        // GetTickCount.
        pop->Form()->SetTickSource([this] { return Now; });
        // Every handler appends its name, so a test compares the exact order of show, click, title
        // and close; tests that need a different check replace one handler.
        pop->OnShow = [this](TObject* s) { Record("show", s); };
        pop->OnClose = [this](TObject* s) { Record("close", s); };
        pop->OnClick = [this](TObject* s) { Record("click", s); };
        pop->OnTitleClick = [this](TObject* s) { Record("title", s); };
        // With an animation time of 0, Popup and Close return without sliding; the tests that time
        // the slide set their own value.
        pop->SetAnimateTime(0);
    }
    void TearDown() override { pop.reset(); }

    void Record(const char* what, TObject* sender)
    {
        events.push_back(what);
        // EXPECT and not ASSERT: this runs inside a callback from the component, where a fatal
        // assertion would only return from the lambda.
        EXPECT_EQ(sender, pop.get()) << what << " fires with the component as Sender";
    }
    TfrmMSNPopForm* Form() const { return pop->Form(); }
    QWidget* Window() const { return pop->Form()->Widget(); }
    // Up needs both the form's own Visible flag and the Qt widget's visibility, so the two
    // disagreeing counts as not up.
    bool Up() const { return Form()->Visible() && Window() && Window()->isVisible(); }
    // One step of the window's 100 ms timer at tick count At.
    void TickAt(DWORD At)
    {
        Now = At;
        // Calls the timer's handler directly rather than waiting on the real 100 ms timer, so each
        // call is exactly one step at tick At, whether or not Timer1 is enabled.
        Form()->Timer1Timer(Form()->Timer1);
    }
    // A left click at client point (x, y) of the window.
    void ClickWindow(int x, int y, Qt::MouseButton button = Qt::LeftButton)
    {
        // Press and release at the same client point; the close mark occupies x 162 to 175 and y 6
        // to 19, as the cases below pin down.
        QTest::mouseClick(Window(), button, Qt::NoModifier, QPoint(x, y));
    }

    std::unique_ptr<TkivMSNPopForm> pop;
    // Tests set Now before Popup where ShownAt matters, since with no animation ShownAt is the
    // tick at the moment of showing.
    DWORD Now = 1000;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(MSNPop, ComponentStartsWithItsDefaultsAndAHiddenWindow)
{
    // A second component beside the fixture's pop, with no handlers hooked, so only defaults are
    // seen.
    TkivMSNPopForm fresh(nullptr);
    EXPECT_EQ(fresh.AnimateTime(), 400);
    EXPECT_EQ(fresh.Form()->AnimateTime(), 400) << "copied into the window at construction";
    EXPECT_EQ(fresh.StayTime(), 2000);
    EXPECT_EQ(fresh.PositionX(), 0);
    EXPECT_EQ(fresh.PositionY(), 0);
    EXPECT_TRUE(fresh.AutoPosition());
    EXPECT_FALSE(fresh.ClickHide());
    EXPECT_TRUE(fresh.Title().isEmpty());
    EXPECT_TRUE(fresh.MessageText().isEmpty());
    EXPECT_EQ(fresh.TextAlignment(), taCenter);
    EXPECT_EQ(fresh.TitleFont()->Color(), TColor(0x800000));
    EXPECT_EQ(fresh.MessageFont()->Color(), TColor(0x800000));
    EXPECT_FALSE(fresh.Form()->Visible());
    EXPECT_EQ(fresh.Form()->Owner(), &fresh);
    // These names must be known to the component for its stored definition to be read; each
    // missing one is reported by name.
    for (const char* p : {"AnimateTime", "StayTime", "PositionX", "PositionY", "AutoPosition", "ClickHide", "Title",
                          "MessageText", "TextAlignment", "TitleFont", "MessageFont"})
        EXPECT_TRUE(fresh.HasProperty(QString::fromLatin1(p))) << p;
    for (const char* e : {"OnTitleClick", "OnClick", "OnClose", "OnShow"})
        EXPECT_TRUE(fresh.HasEvent(QString::fromLatin1(e))) << e;
}

TEST_F(MSNPop, FontsAreCopiedNotShared)
{
    TFont f;
    f.SetColor(clRed);
    f.SetHeight(-20);
    // Both setters receive the same TFont; turning it blue afterwards must reach neither copy.
    pop->SetTitleFont(&f);
    pop->SetMessageFont(&f);
    f.SetColor(clBlue);
    EXPECT_NE(pop->TitleFont(), &f);
    EXPECT_EQ(pop->TitleFont()->Color(), clRed);
    EXPECT_EQ(pop->MessageFont()->Height(), -20);
}

TEST_F(MSNPop, StoredDefinitionGivesTheWindowItsLabelsTimerAndPlaces)
{
    TfrmMSNPopForm* f = Form();
    EXPECT_EQ(f->Name(), QStringLiteral("frmMSNPopForm"));
    EXPECT_EQ(f->BorderStyle(), bsToolWindow);
    EXPECT_EQ(f->FormStyle(), fsStayOnTop);
    EXPECT_EQ(f->Font()->Name(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(f->Font()->Height(), -11);
    EXPECT_FALSE(f->Timer1->Enabled());
    EXPECT_EQ(f->Timer1->Interval(), 100);
    // OnCreate: the picture's size, and the labels placed anew.
    ASSERT_NE(f->Background(), nullptr);
    EXPECT_EQ(f->Background()->Width(), 181);
    EXPECT_EQ(f->Background()->Height(), 116);
    EXPECT_EQ(f->Width(), 181);
    EXPECT_EQ(f->Height(), 116);
    EXPECT_EQ(f->ClientWidth(), 181) << "no frame";
    EXPECT_EQ(f->ClientHeight(), 116);
    // Width 181 - 30 = 151 and height 18, the same rectangle that
    // WMPrintClientPaintsTheLabelsOverThePicture searches for title text.
    EXPECT_EQ(f->lbl_title->BoundsRect(), Bounds(10, 5, f->ClientWidth() - 30, 18));
    // 181 - 20 = 161 wide and 116 - 50 = 66 high, starting 40 down; the band from y 23 to 39 lies
    // between the two labels.
    EXPECT_EQ(f->lbl_text->BoundsRect(), Bounds(10, 40, f->ClientWidth() - 20, f->ClientHeight() - 50));
    EXPECT_FALSE(f->lbl_title->AutoSize());
    EXPECT_TRUE(f->lbl_title->Transparent());
    // The stored captions are placeholders; Popup overwrites them with Title and MessageText.
    EXPECT_EQ(f->lbl_title->Caption(), QStringLiteral("l"));
    EXPECT_FALSE(f->lbl_text->AutoSize());
    EXPECT_TRUE(f->lbl_text->Transparent());
    EXPECT_TRUE(f->lbl_text->WordWrap());
    EXPECT_EQ(f->lbl_text->Alignment(), taCenter);
    EXPECT_EQ(f->lbl_text->Caption(), QStringLiteral("t"));
    EXPECT_FALSE(f->ClosedByBox());
}

TEST_F(MSNPop, WindowIsACaptionlessTopmostToolWindowThatTakesNoFocus)
{
    const HWND h = Form()->Handle();
    // WS_VISIBLE is masked off so the check holds whether the window is shown or not; what remains
    // must be WS_POPUP alone, with no caption or border bits.
    EXPECT_EQ(DWORD(GetWindowLong(h, GWL_STYLE)) & ~WS_VISIBLE, WS_POPUP);
    const DWORD ex = DWORD(GetWindowLong(h, GWL_EXSTYLE));
    EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(ex & WS_EX_TOPMOST);
    const Qt::WindowFlags flags = Window()->windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(Window()->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(Window()->parentWidget(), nullptr) << "a child of the desktop, owned by no window";
    EXPECT_NE(GetDesktopWindow(), nullptr);
    EXPECT_EQ(FindControl(GetDesktopWindow()), nullptr);
    // Client size equal to outer size and empty insets: the window has no frame to offset the
    // picture.
    EXPECT_EQ(Form()->ClientWidth(), Form()->Width());
    EXPECT_EQ(Form()->NonClientInsets(), TRect());
}

TEST_F(MSNPop, AppearsWhereItIsToldTo)
{
    // The auto case depends on the work area: with a Right of 1024, left is 1024 - 181 - 18 = 825,
    // and top puts the bottom edge on the work area's bottom; PositionX and PositionY (7, 9) are
    // ignored.
    const TRect area = GetWorkAreaRect();
    struct Case {
        const char* name;
        bool autoPosition;
        int x, y;
        int left, top;
    } cases[] = {
        {"bottom right of the work area, 18 px in", true, 7, 9, area.Right - 181 - 18, area.Bottom - 116},
        {"given place", false, 37, 54, 37, 54},
        {"origin", false, 0, 0, 0, 0},
        {"partly off the screen", false, -40, area.Bottom - 20, -40, area.Bottom - 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pop->SetAutoPosition(c.autoPosition);
        pop->SetPositionX(c.x);
        pop->SetPositionY(c.y);
        // Each case closes before the next, so every Popup takes the window from hidden to shown
        // and places it anew; no case is clamped to the screen.
        pop->Popup();
        ASSERT_TRUE(Up());
        EXPECT_EQ(Form()->Left(), c.left);
        EXPECT_EQ(Form()->Top(), c.top);
        EXPECT_EQ(Window()->geometry(), QRect(c.left, c.top, 181, 116));
        pop->Close();
        EXPECT_FALSE(Up());
    }
}

TEST_F(MSNPop, PopupHandsTextsFontsAndSettingsToTheWindowAfterOnShowFires)
{
    TFont title;
    title.SetColor(clRed);
    pop->SetTitleFont(&title);
    pop->SetTitle(QStringLiteral("Port"));
    pop->SetMessageText(QStringLiteral("COM3 opened"));
    pop->SetTextAlignment(taRightJustify);
    pop->SetStayTime(700);
    pop->SetClickHide(true);
    // OnShow sees the window still hidden and not yet placed.
    pop->OnShow = [this](TObject*) {
        events.push_back("show");
        EXPECT_FALSE(Form()->Visible());
    };
    pop->Popup();
    EXPECT_EQ(events, Events({"show"}));
    EXPECT_EQ(Form()->lbl_title->Caption(), QStringLiteral("Port"));
    EXPECT_EQ(Form()->lbl_title->Font()->Color(), clRed);
    EXPECT_EQ(Form()->lbl_text->Caption(), QStringLiteral("COM3 opened"));
    // The message font was never set, so its label keeps the component's default colour.
    EXPECT_EQ(Form()->lbl_text->Font()->Color(), TColor(0x800000));
    EXPECT_EQ(Form()->lbl_text->Alignment(), taRightJustify);
    EXPECT_EQ(Form()->StayTime(), 700);
    EXPECT_TRUE(Form()->ClickHide());
    EXPECT_TRUE(Form()->Timer1->Enabled());
    EXPECT_TRUE(Up());
}

// The stay is measured in timer steps from the moment the window finished showing; the window
// hides at the first step whose elapsed time reaches the stay.
TEST_F(MSNPop, StaysUntilTheElapsedTimeReachesTheStayTime)
{
    struct Case {
        int stay;
        DWORD lastUp;     // elapsed at the last step that leaves the window up
        DWORD hiddenAt;   // elapsed at the step that hides it
    } cases[] = {{2000, 1900, 2000}, {150, 100, 200}, {250, 200, 300}, {1, 0, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stay);
        events.clear();
        pop->SetStayTime(c.stay);
        // With no animation ShownAt is taken at this tick, so each step below is At = 50000 +
        // elapsed.
        Now = 50000;
        pop->Popup();
        ASSERT_EQ(Form()->ShownAt(), 50000u);
        for (DWORD t = 100; t <= c.lastUp; t += 100) {
            TickAt(50000 + t);
            ASSERT_TRUE(Up()) << "at " << t;
            ASSERT_TRUE(Form()->Timer1->Enabled());
        }
        TickAt(50000 + c.hiddenAt);
        EXPECT_FALSE(Up());
        EXPECT_FALSE(Form()->Timer1->Enabled());
        EXPECT_EQ(events, Events({"show", "close"}));
    }
}

TEST_F(MSNPop, StayTimeZeroHidesAtTheFirstStep)
{
    pop->SetStayTime(0);
    pop->Popup();
    // Elapsed 0 reaches a stay of 0, so the very first step hides.
    TickAt(Now);
    EXPECT_FALSE(Up());
}

TEST_F(MSNPop, PopupWhileUpUpdatesTheWindowButDoesNotRestartTheStay)
{
    pop->SetAutoPosition(false);
    pop->SetPositionX(10);
    pop->SetPositionY(20);
    Now = 5000;
    pop->Popup();
    // Elapsed 1500 of the default 2000 stay: still up. The second Popup fires OnShow again and
    // updates the caption and place, but keeps ShownAt.
    TickAt(6500);
    pop->SetTitle(QStringLiteral("again"));
    pop->SetPositionX(30);
    pop->Popup();
    EXPECT_EQ(Form()->ShownAt(), 5000u) << "taken only when the window goes from hidden to shown";
    EXPECT_EQ(Form()->lbl_title->Caption(), QStringLiteral("again"));
    EXPECT_EQ(Form()->Left(), 30);
    // 6900 - 5000 = 1900 keeps it up; 7000 - 5000 = 2000 reaches the stay.
    TickAt(6900);
    EXPECT_TRUE(Up());
    TickAt(7000);
    EXPECT_FALSE(Up()) << "2000 ms after the first showing";
    EXPECT_EQ(events, Events({"show", "show", "close"}));

    // Shown anew, the stay starts anew.
    Now = 9000;
    pop->Popup();
    EXPECT_EQ(Form()->ShownAt(), 9000u);
}

TEST_F(MSNPop, TheStayIsCountedFromTheEndOfTheSlideIn)
{
    // Back to the real tick count, so ShownAt can be compared with GetTickCount around the 120 ms
    // slide.
    pop->Form()->SetTickSource(nullptr);
    pop->SetAnimateTime(120);
    const DWORD before = GetTickCount();
    pop->Popup();
    const DWORD after = GetTickCount();
    EXPECT_TRUE(Up());
    EXPECT_GE(Form()->ShownAt() - before, 120u) << "taken after the slide-in";
    EXPECT_LE(Form()->ShownAt(), after);
}

TEST_F(MSNPop, ATickCounterThatWrapsHidesTheWindowAtTheNextStep)
{
    struct Case {
        DWORD shownAt, next;
    } cases[] = {{0xFFFFFF00u, 0x00000010u}, {0xFFFFFFFFu, 0u}, {0x80000000u, 0x7FFFFFFFu}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownAt);
        Now = c.shownAt;
        pop->Popup();
        ASSERT_TRUE(Up());
        TickAt(c.next);
        EXPECT_FALSE(Up());
    }
}

TEST_F(MSNPop, TheCloseMarkHidesAtOnceWithoutTheSlideOutAndStillFiresOnClose)
{
    struct Case {
        int x, y;
        bool closes;
    } cases[] = {{162, 6, true},  {175, 19, true},  {168, 12, true},  {175, 6, true},   {162, 19, true},
                 {161, 12, false}, {176, 12, false}, {168, 5, false}, {168, 20, false}, {60, 60, false}};
    // The cases are the mark's corners and centre, then one pixel outside each edge and a point
    // far away; outside presses count as background clicks.
    pop->SetAnimateTime(300);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // Shown without a slide so the test starts at once, then 300 ms set so a slide-out on
        // closing would exceed the 150 ms bound.
        pop->SetAnimateTime(0);
        pop->Popup();
        pop->SetAnimateTime(300);
        events.clear();
        QElapsedTimer clock;
        clock.start();
        ClickWindow(c.x, c.y);
        if (c.closes) {
            EXPECT_LT(clock.elapsed(), 150) << "no slide-out";
            EXPECT_FALSE(Up());
            EXPECT_FALSE(Form()->Timer1->Enabled());
            EXPECT_FALSE(Form()->ClosedByBox()) << "cleared by the hide";
            EXPECT_EQ(events, Events({"close"})) << "the press is no background click";
        } else {
            EXPECT_TRUE(Up());
            EXPECT_EQ(events, Events({"click"}));
            // Closing with no animation keeps the next case from waiting 300 ms.
            pop->SetAnimateTime(0);
            pop->Close();
        }
    }
}

TEST_F(MSNPop, OtherButtonsOnTheCloseMarkDoNotClose)
{
    pop->Popup();
    // Only the left button acts on the mark; a right press leaves the window up.
    ClickWindow(168, 12, Qt::RightButton);
    EXPECT_TRUE(Up());
}

TEST_F(MSNPop, BackgroundClickFiresOnClickAndHidesWithTheSlideOutOnlyWithClickHide)
{
    pop->Popup();
    ClickWindow(60, 30);
    EXPECT_TRUE(Up()) << "ClickHide False";
    EXPECT_EQ(events, Events({"show", "click"}));

    pop->SetClickHide(true);
    // The window is still up, so this Popup only hands over ClickHide; the next one hands over the
    // 200 ms animation time.
    pop->Popup();
    pop->SetAnimateTime(200);
    pop->Popup();  // the window takes the new animation time; it is up, so nothing else happens
    events.clear();
    QElapsedTimer clock;
    clock.start();
    ClickWindow(60, 30);
    // 190 rather than 200 leaves slack for timer granularity.
    EXPECT_GE(clock.elapsed(), 190) << "the slide-out ran";
    EXPECT_FALSE(Up());
    EXPECT_FALSE(Form()->Timer1->Enabled());
    EXPECT_EQ(events, Events({"click", "close"}));
}

TEST_F(MSNPop, LabelClicksFireTheirEventsAndNeverHide)
{
    pop->SetClickHide(true);
    pop->Popup();
    events.clear();
    // The title label fires OnTitleClick and the message label OnClick; with ClickHide on, neither
    // hides nor stops the timer.
    QTest::mouseClick(Form()->lbl_title->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(events, Events({"title"}));
    QTest::mouseClick(Form()->lbl_text->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(events, Events({"title", "click"}));
    EXPECT_TRUE(Up());
    EXPECT_TRUE(Form()->Timer1->Enabled());
}

TEST_F(MSNPop, CloseStopsTheTimerHidesWithTheSlideOutAndFiresOnClose)
{
    pop->Popup();
    // Set after Popup, the 150 ms still governs the slide-out of Close; the 140 ms bound allows
    // for timer slack.
    pop->SetAnimateTime(150);
    QElapsedTimer clock;
    clock.start();
    pop->Close();
    EXPECT_GE(clock.elapsed(), 140);
    EXPECT_FALSE(Up());
    EXPECT_FALSE(Form()->Timer1->Enabled());
    EXPECT_EQ(events, Events({"show", "close"}));
}

TEST_F(MSNPop, TheRealTimerHidesTheWindowAfterTheStay)
{
    pop->Form()->SetTickSource(nullptr);
    // Real ticks and the real 100 ms timer: a 250 ms stay hides at about the third step, well
    // inside the 3 s wait.
    pop->SetStayTime(250);
    pop->Popup();
    ASSERT_TRUE(Up());
    EXPECT_TRUE(testsupport::WaitFor([&] { return !Up(); }, std::chrono::seconds(3)));
    EXPECT_EQ(events, Events({"show", "close"}));
}

TEST_F(MSNPop, AComponentFreedWhileItsWindowIsUpSaysNothing)
{
    pop->Popup();
    ASSERT_TRUE(Up());
    // Freeing the component while its window is up fires no OnClose, so events holds only the
    // show.
    pop.reset();
    EXPECT_EQ(events, Events({"show"}));
}

TEST_F(MSNPop, ThePixelsAreTheMSNPOPFORMPicture)
{
    TBitmap expected;
    expected.LoadFromResourceName(HInstance, QStringLiteral("MSNPOPFORM"));
    const QImage picture = expected.Image().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), QSize(181, 116));
    // A few pixels of the picture itself: the frame, and the close mark's frame in the title line.
    EXPECT_EQ(picture.pixel(0, 0) & 0xFFFFFF, 0x3A5A8Cu);
    // The mark's frame at x 162 and 175 and y 6 and 19 matches the edges the close-mark cases
    // treat as inside.
    EXPECT_EQ(picture.pixel(162, 12) & 0xFFFFFF, 0x6A88B8u);
    EXPECT_EQ(picture.pixel(175, 12) & 0xFFFFFF, 0x6A88B8u);
    EXPECT_EQ(picture.pixel(168, 6) & 0xFFFFFF, 0x6A88B8u);
    EXPECT_EQ(picture.pixel(168, 19) & 0xFFFFFF, 0x6A88B8u);
    EXPECT_NE(picture.pixel(161, 12), picture.pixel(162, 12)) << "the mark starts at x 162";

    // Empty texts: the labels draw nothing, the window shows the picture alone.
    pop->Popup();
    const QImage shown = Window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), picture.size());
    // Differences are counted rather than stopping at the first, so a failure shows how much of
    // the picture changed.
    int differ = 0;
    for (int y = 0; y < 116; ++y)
        for (int x = 0; x < 181; ++x)
            differ += shown.pixel(x, y) != picture.pixel(x, y);
    EXPECT_EQ(differ, 0);

    // What the animation captures through WM_PRINTCLIENT is the same.
    TBitmap printed(181, 116);
    // The canvas pointer travels in WPARAM as it does for the animation's capture; a result of 1
    // means the message was handled.
    EXPECT_EQ(Form()->Perform(WM_PRINTCLIENT, WPARAM(printed.Canvas()), PRF_CLIENT | PRF_CHILDREN), 1);
    EXPECT_EQ(printed.Image().convertToFormat(QImage::Format_RGB32), picture);
}

TEST_F(MSNPop, WMPrintClientPaintsTheLabelsOverThePicture)
{
    pop->SetTitle(QStringLiteral("Title"));
    pop->SetMessageText(QStringLiteral("Message"));
    pop->Popup();
    TBitmap printed(181, 116);
    Form()->Perform(WM_PRINTCLIENT, WPARAM(printed.Canvas()), PRF_CLIENT | PRF_CHILDREN);
    const QImage img = printed.Image().convertToFormat(QImage::Format_RGB32);
    const QImage shown = Window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(img, shown) << "the capture is what the window shows";
    // Navy text (smoothed at its edges) inside each label's place, nowhere else.
    auto navyIn = [&](const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = QColor::fromRgb(img.pixel(x, y));
                // Red and green under 40 with blue at least 96 also accepts the smoothed edge
                // pixels of the text.
                if (c.red() < 40 && c.green() < 40 && c.blue() >= 96)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(navyIn(QRect(10, 5, 151, 18))) << "title";
    EXPECT_TRUE(navyIn(QRect(10, 40, 161, 66))) << "message";
    EXPECT_FALSE(navyIn(QRect(0, 23, 181, 17))) << "between the labels";
}

// The slide-in keeps the window in its place and shows a band at its bottom edge that grows
// upwards (the content enters from below); afterwards the window has no mask left.
TEST_F(MSNPop, TheSlideInGrowsFromTheBottomEdgeWithoutMovingTheWindow)
{
    // The filter sits on the window and on each child added to it; every paint of a child records
    // the mask's bounds and the window's position at that moment.
    struct Watch : QObject {
        QWidget* window = nullptr;
        std::vector<QRect> bands;
        std::vector<QPoint> places;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (o == window && e->type() == QEvent::ChildAdded) {
                if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child()))
                    child->installEventFilter(this);
            } else if (o != window && e->type() == QEvent::Paint) {
                bands.push_back(window->mask().boundingRect());
                places.push_back(window->pos());
            }
            return false;
        }
    } watch;
    pop->SetAutoPosition(false);
    pop->SetPositionX(100);
    pop->SetPositionY(80);
    pop->SetAnimateTime(250);
    // Creating the handle first makes Window() return the widget the filter is installed on.
    Form()->Handle();
    watch.window = Window();
    Window()->installEventFilter(&watch);
    pop->Popup();
    Window()->removeEventFilter(&watch);
    ASSERT_GE(watch.bands.size(), 5u) << "steps painted";
    // lastTop starts below the bottom row (115), so the first visible band passes the upward
    // check; firstHeight stays -1 until one is seen.
    int lastTop = 117, firstHeight = -1;
    for (size_t i = 0; i < watch.bands.size(); ++i) {
        SCOPED_TRACE(i);
        const QRect& b = watch.bands[i];
        // Bands that do not intersect the window are steps drawn before anything was in view.
        if (!b.intersects(QRect(0, 0, 181, 116)))
            continue;  // nothing in view yet
        if (firstHeight < 0)
            firstHeight = b.height();
        EXPECT_EQ(b.left(), 0);
        EXPECT_EQ(b.width(), 181);
        EXPECT_EQ(b.bottom(), 115) << "the band lies on the bottom edge";
        EXPECT_LE(b.top(), lastTop) << "and grows upwards";
        lastTop = b.top();
        EXPECT_EQ(watch.places[i], QPoint(100, 80));
    }
    EXPECT_GT(firstHeight, 0);
    // Under half the window's 116 rows, so the slide starts small rather than jumping in.
    EXPECT_LT(firstHeight, 58) << "the first steps show a small part";
    // An empty mask once the slide ends: the whole window is shown.
    EXPECT_TRUE(Window()->mask().isEmpty());
    EXPECT_EQ(Window()->pos(), QPoint(100, 80));
}
