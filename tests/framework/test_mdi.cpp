// MDI forms: the client window and the children inside it, their states (maximised, minimised,
// restored), activation by code and by the mouse, closing, the arrangements, and the client's
// window procedure replaced through GWL_WNDPROC.
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/FormsMdi.h"
#include "framework/Graphics.h"
#include "testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::WaitFor;

namespace {

// Records the messages of a form's window procedure.
struct TRecorder {
    // The hook chains onto whatever WindowProc the form already had, so each message is recorded
    // first and then passed on: to the previous procedure if there was one, else straight to the
    // form's WndProc. Messages sent before construction, such as those from Show, are never in
    // seen.
    explicit TRecorder(TCustomForm* form) : Form(form)
    {
        Old = form->WindowProc;
        form->WindowProc = [this](TMessage& m) {
            seen.push_back(m);
            Old ? Old(m) : Form->WndProc(m);
        };
    }
    // Alive turns null once the form is deleted, for instance by the close button. In that case
    // nothing is restored, because the form is gone.
    ~TRecorder()
    {
        if (Alive)
            Form->WindowProc = Old;
    }
    // The installed lambda captures this. A copy would leave the form's procedure writing into the
    // original recorder's seen.
    TRecorder(const TRecorder&) = delete;
    TRecorder& operator=(const TRecorder&) = delete;
    // Returns copies of the recorded messages with this Msg in arrival order, so back() is the
    // most recent one.
    std::vector<TMessage> Of(UINT msg) const
    {
        std::vector<TMessage> r;
        for (const TMessage& m : seen)
            if (m.Msg == msg)
                r.push_back(m);
        return r;
    }
    TCustomForm* Form;
    // The QPointer is built from Form, which works only because Form is declared, and so
    // initialised, before Alive.
    QPointer<TCustomForm> Alive{Form};
    std::function<void(TMessage&)> Old;
    std::vector<TMessage> seen;
};

// Converts edges to origin and size: TRect(10, 20, 210, 170) becomes QRect(10, 20, 200, 150).
QRect Rect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

class Mdi : public ::testing::Test {
protected:
    // The application is created once and shared by every test. Each test gets an MDI form whose
    // 30-pixel top panel pushes the client window down by 30.
    void SetUp() override
    {
        if (!Application) {
            new TApplication;
            Application->Initialize();
        }
        parent = new TForm(nullptr);
        parent->SetFormStyle(fsMDIForm);
        parent->SetBounds(40, 40, 640, 480);
        top = new TPanel(parent);
        top->SetParent(parent);
        top->SetHeight(30);
        top->SetAlign(alTop);
        parent->Show();
        // Waits up to a second for the form to become the active window, since the activation
        // checks assume it; the result is not checked.
        WaitFor([this] { return parent->Widget()->isActiveWindow(); }, std::chrono::seconds(1));
    }
    void TearDown() override
    {
        // Deleting the MDI form frees its children with it; processEvents then runs the deferred
        // work before the next test starts.
        delete parent;
        QCoreApplication::processEvents();
    }
    // The style is set before Show, so the child opens inside the client window, with bounds in
    // the client's coordinates.
    TForm* Child(const QString& caption, int l, int t, int w = 200, int h = 150)
    {
        auto* c = new TForm(parent);
        c->SetFormStyle(fsMDIChild);
        c->SetCaption(caption);
        c->SetBounds(l, t, w, h);
        c->Show();
        return c;
    }
    // Ends the deferred work of closing (a released form, an icon going away).
    static void Settle()
    {
        // Repeats the round so that work posted while an earlier round ran, such as a deletion
        // queued by a close, is handled as well.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    TMDIClientWindow* Client() const { return parent->MDIClient(); }
    TForm* parent = nullptr;
    TPanel* top = nullptr;
};

TEST_F(Mdi, ChildrenLiveInsideTheClientWindow)
{
    ASSERT_NE(Client(), nullptr);
    EXPECT_NE(parent->ClientHandle(), nullptr);
    // The client window takes the parent's client area less the 30-pixel panel: it starts at y 30
    // and is 30 pixels shorter.
    EXPECT_EQ(Rect(Client()->BoundsRect()), QRect(0, 30, parent->ClientWidth(), parent->ClientHeight() - 30))
        << "the client fills what the aligned controls leave";

    TForm* c = Child("one", 10, 20);
    EXPECT_TRUE(c->IsMDIChildWindow());
    EXPECT_EQ(c->Parent(), nullptr) << "a child is still a form";
    ASSERT_NE(c->Widget(), nullptr);
    EXPECT_FALSE(c->Widget()->isWindow());
    EXPECT_EQ(c->Widget()->parentWidget(), Client()->Widget());
    EXPECT_EQ(c->Widget()->geometry(), QRect(10, 20, 200, 150)) << "bounds in the client's coordinates";
    EXPECT_EQ(parent->MDIChildCount(), 1);
    EXPECT_EQ(parent->MDIChildren(0), c);
    EXPECT_EQ(parent->ActiveMDIChild(), c);

    // Without an MDI form to live in, a child stays a window of its own.
    auto* lone = new TForm(nullptr);
    lone->SetFormStyle(fsMDIChild);
    lone->Show();
    EXPECT_FALSE(lone->IsMDIChildWindow());
    EXPECT_TRUE(lone->Widget()->isWindow());
    delete lone;
}

TEST_F(Mdi, MaximiseMinimiseAndRestorePlaceTheChildAndReportTheState)
{
    TForm* back = Child("back", 5, 5);
    TForm* c = Child("front", 30, 40);
    TRecorder rec(c);
    const QRect normal(30, 40, 200, 150);
    const TRect client = Client()->ClientRect();
    const TRect in = c->NonClientInsets();
    EXPECT_EQ(in.Top, c->SystemFrameWidth() + MDI_CAPTION_HEIGHT) << "the framework's caption";

    struct Step {
        TWindowState state;
        WPARAM sizeKind;
        bool windowShown;
    };
    // The sequence reaches each state from normal and also goes straight from minimised to
    // maximised.
    const Step steps[] = {{wsMaximized, SIZE_MAXIMIZED, true},
                          {wsNormal, SIZE_RESTORED, true},
                          {wsMinimized, SIZE_MINIMIZED, false},
                          {wsNormal, SIZE_RESTORED, true},
                          {wsMinimized, SIZE_MINIMIZED, false},
                          {wsMaximized, SIZE_MAXIMIZED, true},
                          {wsNormal, SIZE_RESTORED, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(int(s.state));
        // Cleared on each step so that sizes holds only this step's WM_SIZE messages, and back()
        // is the kind sent last.
        rec.seen.clear();
        c->SetWindowState(s.state);
        Settle();
        EXPECT_EQ(c->WindowState(), s.state);
        auto sizes = rec.Of(WM_SIZE);
        ASSERT_FALSE(sizes.empty());
        EXPECT_EQ(sizes.back().WParam, s.sizeKind);
        EXPECT_EQ(c->Widget()->isVisible(), s.windowShown);
        QWidget* icon = Client()->IconOf(c);
        EXPECT_EQ(icon != nullptr, s.state == wsMinimized);
        if (s.state == wsMaximized) {
            EXPECT_EQ(c->Widget()->geometry(), Rect(client)) << "a child with a caption stays whole inside";
        }
        if (s.state == wsNormal) {
            EXPECT_EQ(c->Widget()->geometry(), normal);
        }
        if (s.state == wsMinimized) {
            // The icon sits at the client's bottom-left corner. With a client 400 high and an icon
            // 24 high, it is placed at y 376.
            EXPECT_EQ(icon->geometry(), QRect(0, client.Bottom - icon->height(), icon->width(), icon->height()));
            // The only other child, back, takes the activation when the active child is minimised.
            EXPECT_EQ(parent->ActiveMDIChild(), back) << "the activation moves on";
        } else {
            EXPECT_EQ(parent->ActiveMDIChild(), c);
        }
    }

    // A child without caption bits (a skinned frame draws its own) is maximised with its frame
    // outside the client: its client area covers the client window.
    SetWindowLong(c->Handle(), GWL_STYLE, GetWindowLong(c->Handle(), GWL_STYLE) & ~LONG(WS_CAPTION));
    // SWP_FRAMECHANGED makes the frame be measured again, so NonClientInsets reflects the missing
    // caption.
    SetWindowPos(c->Handle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    const TRect bare = c->NonClientInsets();
    c->SetWindowState(wsMaximized);
    // The frame lies outside the client on each side. With insets of 4 all round and a 600x400
    // client, the geometry is (-4, -4, 608, 408), so the child's client area matches the client
    // window exactly.
    EXPECT_EQ(c->Widget()->geometry(), QRect(-bare.Left, -bare.Top, client.Right + bare.Left + bare.Right,
                                             client.Bottom + bare.Top + bare.Bottom));
    EXPECT_EQ(c->ClientWidth(), client.Right);
    EXPECT_EQ(c->ClientHeight(), client.Bottom);
}

TEST_F(Mdi, ActivationFollowsShowingClickingAndNext)
{
    TForm* a = Child("a", 0, 0);
    TForm* b = Child("b", 40, 40);
    TForm* c = Child("c", 80, 80);
    EXPECT_EQ(parent->ActiveMDIChild(), c);
    ASSERT_EQ(parent->MDIChildCount(), 3);
    // Children are listed front to back. After creating a, b and c in that order, the list is c,
    // b, a.
    EXPECT_EQ(parent->MDIChildren(0), c) << "z order, the active child first";
    EXPECT_EQ(parent->MDIChildren(2), a);

    TRecorder ra(a), rc(c);
    // A press on the back child's client area (a point the others do not cover).
    QTest::mouseClick(a->Widget(), Qt::LeftButton, {}, QPoint(20, 30));
    EXPECT_EQ(parent->ActiveMDIChild(), a);
    EXPECT_EQ(parent->MDIChildren(0), a);
    EXPECT_EQ(parent->MDIChildren(1), c);
    // Both recorders see the same single WM_MDIACTIVATE: WParam holds the child losing the
    // activation and LParam the child gaining it.
    for (TRecorder* r : {&ra, &rc}) {
        auto act = r->Of(WM_MDIACTIVATE);
        ASSERT_EQ(act.size(), 1u);
        EXPECT_EQ(HWND(act[0].WParam), c->Handle()) << "losing";
        EXPECT_EQ(HWND(act[0].LParam), a->Handle()) << "gaining";
    }
    auto nca = ra.Of(WM_NCACTIVATE);
    ASSERT_FALSE(nca.empty());
    EXPECT_EQ(nca.back().WParam, WPARAM(TRUE));
    EXPECT_EQ(rc.Of(WM_NCACTIVATE).back().WParam, WPARAM(FALSE));
    EXPECT_TRUE(a->Active());
    EXPECT_FALSE(c->Active());

    // Next brings the child behind forward and sends the active one to the back; Previous the
    // child at the back.
    parent->Next();
    EXPECT_EQ(parent->ActiveMDIChild(), c);
    EXPECT_EQ(parent->MDIChildren(2), a);
    parent->Previous();
    EXPECT_EQ(parent->ActiveMDIChild(), a);

    // Activating another child while the active one is maximised hands the maximised state over.
    a->SetWindowState(wsMaximized);
    // The message goes straight to the client window, with WParam naming the child to activate.
    SendMessageA(parent->ClientHandle(), WM_MDIACTIVATE, WPARAM(b->Handle()), 0);
    EXPECT_EQ(parent->ActiveMDIChild(), b);
    EXPECT_EQ(b->WindowState(), wsMaximized);
    EXPECT_EQ(a->WindowState(), wsNormal);
}

TEST_F(Mdi, TheCaptionButtonsAndTheCaptionWorkWithTheMouse)
{
    TForm* other = Child("other", 300, 200);
    TForm* c = Child("child", 20, 20, 240, 160);
    TRecorder rec(c);
    const int f = c->SystemFrameWidth();
    // y is the middle of the caption row: frame, 2-pixel inset, then half of the row.
    const int y = f + 2 + 7;
    // The middle of a caption button: 0 close, 1 maximise, 2 minimise (right to left).
    auto buttonX = [&](int i) { return c->Width() - f - 2 - 16 + 8 - (i > 0 ? 18 : 0) - (i > 1 ? 16 : 0); };
    auto click = [&](int i) {
        const int x = buttonX(i);
        QTest::mousePress(c->Widget(), Qt::LeftButton, {}, QPoint(x, y));
        QTest::mouseRelease(c->Widget(), Qt::LeftButton, {}, QPoint(x, y));
        Settle();
    };
    // WM_NCHITTEST takes screen coordinates, hence the mapping to global first.
    const QPoint g = c->Widget()->mapToGlobal(QPoint(buttonX(1), y));
    EXPECT_EQ(SendMessageA(c->Handle(), WM_NCHITTEST, 0, MAKELPARAM(g.x(), g.y())), HTMAXBUTTON);

    click(1);
    EXPECT_EQ(c->WindowState(), wsMaximized);
    click(1);
    EXPECT_EQ(c->WindowState(), wsNormal);
    click(2);
    EXPECT_EQ(c->WindowState(), wsMinimized);
    // Restored by code so that the drag below starts from the known normal bounds at (20, 20).
    c->SetWindowState(wsNormal);

    // Dragging the caption moves the child inside the client.
    const QPoint start(60, y);
    QTest::mousePress(c->Widget(), Qt::LeftButton, {}, start);
    QTest::mouseMove(c->Widget(), start + QPoint(25, 15));
    QTest::mouseRelease(c->Widget(), Qt::LeftButton, {}, start + QPoint(25, 15));
    Settle();
    EXPECT_EQ(c->Left(), 45);
    EXPECT_EQ(c->Top(), 35);

    // The close button frees the child: it hears WM_DESTROY, the activation moves on.
    QPointer<TForm> alive(c);
    click(0);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(rec.Of(WM_DESTROY).size(), 1u);
    EXPECT_EQ(parent->MDIChildCount(), 1);
    EXPECT_EQ(parent->ActiveMDIChild(), other);
}

TEST_F(Mdi, TheCaptionShowsTheActivation)
{
    TForm* a = Child("a", 0, 0);
    TForm* b = Child("b", 250, 0);
    // Settles first so the activation has been painted; the pixel at f + 1 is just inside the
    // frame, in the caption.
    Settle();
    const int f = b->SystemFrameWidth();
    auto captionPixel = [&](TForm* form) {
        return form->Widget()->grab().toImage().pixelColor(f + 1, f + 1);
    };
    // b, shown last, is the active child.
    EXPECT_EQ(captionPixel(b), ToQColor(ColorToRGB(clActiveCaption)));
    EXPECT_EQ(captionPixel(a), ToQColor(ColorToRGB(clInactiveCaption)));
}

TEST_F(Mdi, ASubclassedClientProcedureSeesTheMessagesAndCanKeepThem)
{
    TForm* a = Child("a", 0, 0);
    TForm* b = Child("b", 40, 40);
    const HWND client = parent->ClientHandle();
    std::vector<TMessage> seen;
    bool keepCascade = false;
    WNDPROC old = 0;
    // old is captured by reference because it is only known once SetWindowLong returns. A kept
    // WM_MDICASCADE returns without calling the previous procedure, so it has no effect.
    const WNDPROC mine = MakeObjectInstance([&](TMessage& m) {
        seen.push_back(m);
        if (keepCascade && m.Msg == WM_MDICASCADE)
            return;
        m.Result = CallWindowProc(old, client, m.Msg, m.WParam, m.LParam);
    });
    // Setting GWL_WNDPROC returns the procedure it replaces, which is passed every message the
    // hook does not keep.
    old = SetWindowLong(client, GWL_WNDPROC, mine);
    ASSERT_NE(old, 0);
    EXPECT_EQ(GetWindowLong(client, GWL_WNDPROC), mine);

    auto last = [&] { return seen.empty() ? UINT(0) : seen.back().Msg; };
    parent->SetTileMode(tbVertical);
    parent->Tile();
    EXPECT_EQ(last(), UINT(WM_MDITILE));
    EXPECT_EQ(seen.back().WParam, MDITILE_VERTICAL);
    EXPECT_EQ(a->Top(), 0);
    EXPECT_EQ(b->Top(), 0);
    EXPECT_NE(a->Left(), b->Left()) << "side by side";
    parent->SetTileMode(tbHorizontal);
    parent->Tile();
    EXPECT_EQ(seen.back().WParam, MDITILE_HORIZONTAL);
    EXPECT_EQ(a->Left(), 0);
    EXPECT_NE(a->Top(), b->Top()) << "one above the other";

    // ActiveMDIChild asks the client window with WM_MDIGETACTIVE, so that query becomes the latest
    // message the hook sees.
    EXPECT_EQ(parent->ActiveMDIChild(), b);
    EXPECT_EQ(last(), UINT(WM_MDIGETACTIVE));

    parent->Cascade();
    EXPECT_EQ(last(), UINT(WM_MDICASCADE));
    // Cascade places the back child first, at the origin. a is at the back, because b, made last,
    // is active.
    EXPECT_EQ(a->BoundsRect().TopLeft(), (TPoint{0, 0})) << "the child at the back first";
    EXPECT_GT(b->Left(), 0);

    const TRect before = a->BoundsRect();
    // Tile still passes through the hook, giving a known layout; the Cascade that follows is kept,
    // so a must stay tiled.
    keepCascade = true;
    parent->Tile();
    const TRect tiled = a->BoundsRect();
    parent->Cascade();
    EXPECT_EQ(Rect(a->BoundsRect()), Rect(tiled)) << "a kept message does nothing";
    (void)before;

    // The previous procedure back: nothing more is seen.
    SetWindowLong(client, GWL_WNDPROC, old);
    const size_t count = seen.size();
    parent->Cascade();
    EXPECT_EQ(seen.size(), count);
    FreeObjectInstance(mine);
}

TEST_F(Mdi, MinimisedChildrenLeaveARowForTheirIconsWhenTiled)
{
    TForm* a = Child("a", 0, 0);
    TForm* b = Child("b", 40, 40);
    TForm* c = Child("c", 80, 80);
    // b is minimised before Tile, so the tiled children stop above the row kept for its icon at
    // the client's bottom.
    b->SetWindowState(wsMinimized);
    parent->Tile();
    const int h = Client()->ClientHeight();
    QWidget* icon = Client()->IconOf(b);
    ASSERT_NE(icon, nullptr);
    EXPECT_LE(std::max(a->Top() + a->Height(), c->Top() + c->Height()), h - icon->height());
    EXPECT_EQ(icon->y(), h - icon->height());

    // A double click on the icon restores the child.
    QTest::mouseDClick(icon, Qt::LeftButton, {}, QPoint(20, 12));
    Settle();
    EXPECT_EQ(b->WindowState(), wsNormal);
    EXPECT_TRUE(b->Widget()->isVisible());
    EXPECT_EQ(Client()->IconOf(b), nullptr);
}

TEST_F(Mdi, AnMDIFormThatGoesFreesItsChildren)
{
    // QPointers turn null when the children are freed along with the MDI form.
    QPointer<TForm> a = Child("a", 0, 0);
    QPointer<TForm> b = Child("b", 40, 40);
    int destroyed = 0;
    // b's procedure is replaced outright and only counts WM_DESTROY, so exactly one means b heard
    // its destruction a single time.
    b->WindowProc = [&, b = b.data()](TMessage& m) {
        destroyed += m.Msg == WM_DESTROY;
        b->WndProc(m);
    };
    delete parent;
    parent = nullptr;
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(destroyed, 1);
    parent = new TForm(nullptr);  // for TearDown
}

}  // namespace
