// TkivMDIForm: the skinned MDI frame on an MDI form with skinned children in its client window,
// the control buttons of a maximised child in the menu bar, the window menu, the arrangements,
// the margins it answers and the frame it paints in every look.
#include "FormKit.h"

#include "framework/FormsMdi.h"
#include "skin/frame/KivformMdi.h"

using namespace formtest;

namespace {

// Each test builds its forms through Parent and then Child; Child reads parent and mdi, so Parent
// must run first, and the four fields below hold what Parent made for the test to inspect.
class KivMDIForm : public FormTest {
protected:
    // An MDI form 640 x 480 with a skinned MDI frame, a main menu (File, Window) whose Window item
    // is the form's window menu.
    void Parent(TkivUIStyle style = DeepBlue, TkivFileTheme* theme = nullptr, bool show = true)
    {
        // A sizeable host gives the frame sizing borders, which is why the margins test expects a
        // bottom margin of 4.
        parent = Host(bsSizeable);
        parent->SetFormStyle(fsMDIForm);
        parent->SetBounds(40, 30, 640, 480);
        mdi = new TkivMDIForm(parent);
        mdi->SetFileTheme(theme);
        mdi->SetUIStyle(style);
        menu = new TkivMainMenu(parent);
        for (const char* caption : {"&File", "&Window"}) {
            auto* item = new TMenuItem(parent);
            item->SetCaption(QString::fromLatin1(caption));
            menu->Items()->Add(item);
        }
        // The Window item is the second top-level item (index 1); the MDI frame appends the child
        // entries after its own Tile item.
        windowMenu = menu->Items()->Items(1);
        auto* tile = new TMenuItem(parent);
        tile->SetCaption(QStringLiteral("&Tile"));
        windowMenu->Add(tile);
        // The window menu is set on the form before the menu reaches the frame, so the frame's
        // menu bar is built from a menu that already names its window menu.
        parent->SetWindowMenu(windowMenu);
        mdi->SetMenu(menu);
        // Passing show as false lets a test arrange the children before the MDI form is first on
        // the screen.
        if (show)
            ShowActive(parent);
    }
    // A child with a skinned frame in the parent's look.
    TForm* Child(const QString& caption, int l, int t, bool withMinimise = true)
    {
        auto* c = new TForm(parent);
        c->SetFormStyle(fsMDIChild);
        c->SetCaption(caption);
        c->SetBounds(l, t, 220, 160);
        // The child's frame takes the MDI frame's style and theme, so parent and children are
        // painted in one look.
        TkivForm* frame = Frame(c, mdi->UIStyle(), mdi->FileTheme());
        if (!withMinimise) {
            TkivTitleBarButtons* buttons = frame->TitleBar()->Buttons();
            // The loop walks from the last index down so that Delete does not shift items that are
            // still to be checked.
            for (int i = buttons->Count() - 1; i >= 0; --i)
                if (buttons->Items(i)->ButtonType() == kivMin)
                    buttons->Delete(i);
        }
        c->Show();
        // Processing events lets the show and the MDI activation take effect before the caller
        // inspects the child.
        QCoreApplication::processEvents();
        return c;
    }
    // Slot i of the result is control button i + 1; a button that does not exist counts as not
    // shown.
    std::vector<bool> ShownControlButtons() const
    {
        std::vector<bool> r;
        for (int i = 1; i <= 3; ++i)
            r.push_back(mdi->ControlButton(i) && mdi->ControlButton(i)->Visible());
        return r;
    }
    TMDIClientWindow* Client() const { return parent->MDIClient(); }

    TForm* parent = nullptr;
    TkivMDIForm* mdi = nullptr;
    TkivMainMenu* menu = nullptr;
    TMenuItem* windowMenu = nullptr;
};

// Both owners, a panel and null, must raise the same message.
TEST_F(KivMDIForm, IsRefusedAnywhereButOnAForm)
{
    auto* form = Host();
    auto* panel = new TPanel(form);
    // The casts give the initializer list one element type, TComponent*.
    for (TComponent* owner : {static_cast<TComponent*>(panel), static_cast<TComponent*>(nullptr)}) {
        try {
            new TkivMDIForm(owner);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Sorry, TkivMDIForm must be placed on a form"));
        }
    }
    // The refused frame leaves no component behind on the panel.
    EXPECT_EQ(panel->ComponentCount(), 0);
}

TEST_F(KivMDIForm, ChildrenLiveInTheClientUnderTheBarsAndAskTheMargins)
{
    Parent(Protein);
    TForm* c = Child(QStringLiteral("One"), 10, 10);
    ASSERT_NE(Client(), nullptr);
    EXPECT_EQ(c->Widget()->parentWidget(), Client()->Widget());
    // With the bars aligned at the top, the client's top is the title bar height plus the menu
    // panel height.
    EXPECT_EQ(Client()->Top(), mdi->TitleBar()->Height() + mdi->MenuPanel()->Height())
        << "the client starts under the title bar and the menu panel";
    EXPECT_EQ(mdi->GetTitleBarHeight(), Client()->Top());
    EXPECT_TRUE(mdi->MenuPanel()->Visible());
    EXPECT_EQ(mdi->MenuBar()->ButtonCount(), 2);

    // The margins answered through the window messages must match the frame's own properties,
    // since the children read them from there.
    EXPECT_EQ(SendMessageA(parent->Handle(), KIVM_GETMDIBOTTOMMARGIN, 0, 0), mdi->BottomMargin());
    EXPECT_EQ(SendMessageA(parent->Handle(), KIVM_GETMDILEFTMARGIN, 0, 0), mdi->LeftMargin());
    EXPECT_EQ(mdi->BottomMargin(), 4) << "a sizing frame";
    TkivForm* frame = FrameOf(c);
    EXPECT_EQ(frame->BottomMargin(), mdi->BottomMargin());
    EXPECT_EQ(frame->LeftMargin(), mdi->LeftMargin());
    EXPECT_EQ(frame->MDIClient(), parent->ClientHandle());
    EXPECT_FALSE(parent->HasCaption());
}

TEST_F(KivMDIForm, AMaximisedChildShowsItsControlButtonsInTheMenuBar)
{
    Parent();
    struct Case {
        bool withMinimise;
        std::vector<bool> shown;  // close, restore, minimise
    };
    // Without a minimise button on the child, the third slot (minimise) stays hidden in the menu
    // bar.
    const Case cases[] = {{true, {true, true, true}}, {false, {true, true, false}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.withMinimise ? "with minimise" : "without minimise");
        TForm* c = Child(QStringLiteral("Child"), 20, 20, k.withMinimise);
        EXPECT_EQ(ShownControlButtons(), std::vector<bool>({false, false, false}));
        c->SetWindowState(wsMaximized);
        QCoreApplication::processEvents();
        EXPECT_EQ(ShownControlButtons(), k.shown);
        EXPECT_FALSE(FrameOf(c)->TitleBar()->Visible()) << "the child's own title bar goes";
        const int w = mdi->MenuPanel()->Width();
        for (int i = 1; i <= 3; ++i) {
            // The buttons run leftwards from the panel's right end in steps of 18: button 1 at w -
            // 20, button 2 at w - 38, button 3 at w - 56. Their tags are -1381, -1382 and -1383.
            EXPECT_EQ(mdi->ControlButton(i)->Left(), w - 20 - 18 * (i - 1));
            EXPECT_EQ(mdi->ControlButton(i)->Tag(), -1380 - i);
        }
        // The restore button restores the child; the buttons go.
        QTest::mouseClick(mdi->ControlButton(2)->Widget(), Qt::LeftButton, {}, QPoint(4, 4));
        QCoreApplication::processEvents();
        EXPECT_EQ(c->WindowState(), wsNormal);
        EXPECT_EQ(ShownControlButtons(), std::vector<bool>({false, false, false}));
        EXPECT_TRUE(FrameOf(c)->TitleBar()->Visible());
        // Deleting the child lets the next case start with no children.
        delete c;
        QCoreApplication::processEvents();
    }
}

TEST_F(KivMDIForm, TheControlButtonsMinimiseAndCloseTheActiveChild)
{
    Parent();
    TForm* back = Child(QStringLiteral("Back"), 0, 0);
    TForm* c = Child(QStringLiteral("Front"), 30, 30);
    c->SetWindowState(wsMaximized);
    // Calling the handler directly with button 3 minimises the maximised child, and activation
    // passes to the other child.
    mdi->OnControlButtonClick(mdi->ControlButton(3));
    EXPECT_EQ(c->WindowState(), wsMinimized);
    EXPECT_EQ(parent->ActiveMDIChild(), back);
    back->SetWindowState(wsMaximized);
    // A QPointer detects the deletion; the events are processed first so that a deferred close
    // completes.
    QPointer<TForm> alive(back);
    mdi->OnControlButtonClick(mdi->ControlButton(1));
    QCoreApplication::processEvents();
    EXPECT_TRUE(alive.isNull()) << "closed";
    EXPECT_EQ(ShownControlButtons(), std::vector<bool>({false, false, false}));
}

TEST_F(KivMDIForm, TheWindowMenuListsTheChildrenAndRestoresOne)
{
    Parent();
    TForm* one = Child(QStringLiteral("One"), 0, 0);
    TForm* two = Child(QStringLiteral("Two"), 30, 30);
    TForm* three = Child(QStringLiteral("Three"), 60, 60);
    two->SetWindowState(wsMinimized);
    mdi->UpdateWindowMenu();
    // Five items: Tile, a separator and one entry for each of the three children.
    ASSERT_EQ(windowMenu->Count(), 5);
    EXPECT_EQ(windowMenu->Items(0)->Caption(), QStringLiteral("&Tile"));
    EXPECT_EQ(windowMenu->Items(1)->Caption(), QStringLiteral("-"));
    // MDIChildren is in z order (the active child first); the menu lists them from the last
    // index to the first.
    std::vector<String> listed;
    for (int i = 2; i < windowMenu->Count(); ++i)
        listed.push_back(windowMenu->Items(i)->Caption());
    std::vector<String> expected;
    for (int i = parent->MDIChildCount() - 1; i >= 0; --i)
        expected.push_back(parent->MDIChildren(i)->Caption());
    EXPECT_EQ(listed, expected);

    // The entry of the minimised child restores it and brings it to the front.
    const auto two_at = std::find(listed.begin(), listed.end(), QStringLiteral("Two")) - listed.begin();
    windowMenu->Items(2 + int(two_at))->Click();
    EXPECT_EQ(two->WindowState(), wsNormal);
    EXPECT_EQ(parent->ActiveMDIChild(), two);
    mdi->UpdateWindowMenu();
    // A second update keeps the count at 5 because it replaces the old entries rather than adding
    // to them.
    EXPECT_EQ(windowMenu->Count(), 5) << "the previous entries were replaced";
    (void)one;
    (void)three;
}

TEST_F(KivMDIForm, TileAndCascadeFollowTheirRules)
{
    Parent();
    std::vector<TForm*> kids;
    for (int i = 0; i < 4; ++i)
        kids.push_back(Child(QStringLiteral("Child %1").arg(i), 10 * i, 10 * i));
    const int cw = parent->ClientWidth(), ch = parent->ClientHeight();
    // s is the height taken by the bars, the part of the client area that the MDI client does not
    // cover.
    const int s = ch - Client()->Height();  // the bars aligned at the top
    struct Case {
        const char* name;
        int minimised;  // how many of the children (the first ones created) are minimised
        TTileMode mode;
        bool cascade;
    };
    const Case cases[] = {{"horizontal", 0, tbHorizontal, false},
                          {"horizontal, two minimised", 2, tbHorizontal, false},
                          {"vertical", 0, tbVertical, false},
                          {"vertical, two minimised", 2, tbVertical, false},
                          {"cascade", 0, tbHorizontal, true},
                          {"cascade, two minimised", 2, tbHorizontal, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (int i = 0; i < 4; ++i)
            kids[size_t(i)]->SetWindowState(i < k.minimised ? wsMinimized : wsNormal);
        parent->SetTileMode(k.mode);
        if (k.cascade)
            parent->Cascade();
        else
            parent->Tile();
        const int n = 4 - k.minimised;
        // h is the height left for the children; 25 rows are held back for the icons of minimised
        // children. When horizontal tiling is used, it is divided among the n visible ones.
        int x = 0, y = 0, h = ch - s - (k.minimised ? 25 : 0);
        // Worked example: with four visible children tiled horizontally, each is cw - 4 wide and h
        // - 2 tall, the tops are 0, h - 2, 2(h - 2) and so on. Tiled vertically, each is cw / 4 -
        // 2 wide and h - 4 tall, stepping right by the same width. Cascaded, each is 80% by 60% of
        // the client and steps 22 right and down.
        if (!k.cascade && k.mode == tbHorizontal)
            h /= n;
        // The expected places are built from the highest index down, the order in which the
        // arrangements place the children; minimised children take no place.
        for (int i = parent->MDIChildCount() - 1; i >= 0; --i) {
            TCustomForm* c = parent->MDIChildren(i);
            if (c->WindowState() == wsMinimized)
                continue;
            SCOPED_TRACE(c->Caption().toStdString());
            TRect want;
            if (k.cascade) {
                want = Bounds(x, y, int(cw * 0.8), int(ch * 0.6));
                x += 22;
                y += 22;
            } else if (k.mode == tbVertical) {
                const int w = cw / n;
                want = Bounds(x, 0, w - 2, h - 4);
                x += w - 2;
            } else {
                want = Bounds(0, y, cw - 4, h - 2);
                y += h - 2;
            }
            EXPECT_EQ(c->Left(), want.Left);
            EXPECT_EQ(c->Top(), want.Top);
            EXPECT_EQ(c->Width(), want.Width());
            EXPECT_EQ(c->Height(), want.Height());
        }
    }
    // The cascade starts with the child of the highest index.
    for (TForm* k : kids)
        k->SetWindowState(wsNormal);
    parent->Cascade();
    // With four children, the highest index sits at x 0 and index 0 at 3 × 22 = 66.
    EXPECT_EQ(parent->MDIChildren(parent->MDIChildCount() - 1)->Left(), 0);
    EXPECT_EQ(parent->MDIChildren(0)->Left(), 22 * 3);
}

TEST_F(KivMDIForm, TheFrameIsPaintedInEveryLook)
{
    auto* themes = Host();
    TkivFileTheme* skin = SampleSkin(themes);
    ASSERT_TRUE(skin->Ready());
    for (const TLook& look : EveryLook(skin)) {
        SCOPED_TRACE(look.name);
        Parent(look.style, look.theme);
        Child(QStringLiteral("Child"), 10, 10);
        const QImage img = Shot(parent);
        const int W = parent->Width(), H = parent->Height();
        const int tb = mdi->TitleBar()->Height();
        const int mb = mdi->MenuBar()->Height();
        // Without a skin, the outermost pixels on the left, right and bottom show the border
        // colour. A border narrower than 3 leaves an inner strip that must show the menu bar
        // colour.
        if (!look.Skin()) {
            const int bw = mdi->BorderWidth();
            EXPECT_EQ(Hex(PixelAt(img, 0, H / 2)), Hex(ColorToRGB(mdi->BorderColor()))) << "left border";
            EXPECT_EQ(Hex(PixelAt(img, W - 1, H / 2)), Hex(ColorToRGB(mdi->BorderColor()))) << "right border";
            EXPECT_EQ(Hex(PixelAt(img, W / 2, H - 1)), Hex(ColorToRGB(mdi->BorderColor()))) << "bottom border";
            if (bw < 3) {
                EXPECT_EQ(Hex(PixelAt(img, bw, H / 2)), Hex(ColorToRGB(mdi->MenuBarColor()))) << "inner strip";
                EXPECT_EQ(Hex(PixelAt(img, W / 2, H - 3)), Hex(ColorToRGB(mdi->MenuBarColor()))) << "bottom strip";
                // The row tb + 3 + mb / 2 is expected to fall halfway down the menu bar, where the
                // strip beside it takes the menu bar's own colour.
                EXPECT_EQ(Hex(PixelAt(img, bw, tb + 3 + mb / 2)), Hex(ColorToRGB(mdi->MenuBar()->Color())))
                    << "strip beside the menu bar";
            }
        } else {
            // With a skin, the border pictures are drawn from row tb + 3: the frame's first pixel
            // there must be the top-left pixel of the left picture, and the right picture starts
            // at W minus its width.
            TBitmap* left = skin->GetBitmap(SKIN2_FORMLEFTBORDER);
            ASSERT_NE(left, nullptr);
            const int top = tb + 3;
            EXPECT_EQ(Hex(PixelAt(img, 0, top)), Hex(QRgbToColor(left->Image().pixel(0, 0)))) << "left border picture";
            TBitmap* right = skin->GetBitmap(SKIN2_FORMRIGHTBORDER);
            ASSERT_NE(right, nullptr);
            EXPECT_EQ(Hex(PixelAt(img, W - right->Width(), top)), Hex(QRgbToColor(right->Image().pixel(0, 0))))
                << "right border picture";
        }
        // The parent is taken out of hosts as well, so that list holds no pointer to the deleted
        // form; processing events then lets deferred deletions finish before the next look.
        delete parent;
        hosts.erase(std::find(hosts.begin(), hosts.end(), parent));
        parent = nullptr;
        QCoreApplication::processEvents();
    }
}

TEST_F(KivMDIForm, ASubclassedClientGetsItsProcedureBackWhenTheFrameGoes)
{
    Parent();
    const HWND client = parent->ClientHandle();
    // The procedure recorded here is the one the frame installed on the MDI client.
    const WNDPROC installed = GetWindowLong(client, GWL_WNDPROC);
    TForm* c = Child(QStringLiteral("Child"), 0, 0);
    // Deleting the frame must put back the client's earlier procedure and the form's caption bits.
    delete mdi;
    mdi = nullptr;
    EXPECT_NE(GetWindowLong(client, GWL_WNDPROC), installed);
    EXPECT_TRUE(parent->HasCaption()) << "caption bits back";
    // The client still works without the frame.
    c->SetWindowState(wsMaximized);
    EXPECT_EQ(parent->ActiveMDIChild(), c);
    // Maximising and cascading afterwards check that the client still works without the frame's
    // procedure.
    parent->Cascade();
}

}  // namespace

namespace {

// A skinned child shaped by the skin's title picture keeps its whole title band when the frame's
// arrangement makes it wider, also while the MDI form is not on the screen (arranged before it is
// first shown): the shape follows the new width.
TEST_F(KivMDIForm, AShapedChildKeepsItsTitleBandWhenCascadeWidensIt)
{
    auto* themes = Host();
    TkivFileTheme* skin = SampleSkin(themes);
    ASSERT_TRUE(skin->Ready());
    // The MDI form stays hidden, so the cascade below runs before it is first shown.
    Parent(FromThemeFile, skin, false);
    TForm* c = Child(QStringLiteral("One"), 10, 10);
    const int before = c->Width();
    // Cascade sizes the child to 80% of the client width, far beyond its original 220, hence the
    // check for more than 100 pixels of growth.
    mdi->Cascade();
    ShowActive(parent);
    QCoreApplication::processEvents();
    ASSERT_GT(c->Width(), before + 100);
    // The shape is read from the child's widget mask, which the skin's title picture cuts.
    const QRegion shape = c->Widget()->mask();
    ASSERT_FALSE(shape.isEmpty()) << "the sample skin shapes its windows";
    // The picture's top rows are the ones its transparent corners cut.
    for (int y : {1, 3, 6})
        for (int x : {40, before + 20, c->Width() - 60})
            EXPECT_TRUE(shape.contains(QPoint(x, y))) << "x " << x << ", y " << y << " of " << c->Width();
}

}  // namespace
