// Kivtoolbar: the look's colours and the bar's gradient, hot, pressed, checked and drop-down
// buttons by exact pixels in every look (also in the second row of a wrapped bar), where images
// and captions go, the transparent bar on a skinned frame and the opaque one elsewhere, and a
// transparent skinned button showing the bar behind it.
#include "SkinControlKit.h"
#include "StyleProtocolTest.h"
#include "framework/ExtCtrls.h"
#include "framework/FormReader.h"
#include "framework/ImgList.h"
#include "framework/Resources.h"
#include "skin/controls/Kivbutton.h"
#include "skin/controls/Kivtoolbar.h"
#include "skin/frame/Kivform.h"

#include <QTest>
#include <memory>

using namespace skintest;

namespace skintest {
using ToolBarTypes = ::testing::Types<TkivToolBar>;
INSTANTIATE_TYPED_TEST_SUITE_P(ToolBars, StyleProtocol, ToolBarTypes);
}  // namespace skintest

namespace {

// Row y of a gradient from From (top) to To (bottom) over Height rows: the first row From, the
// last To, the rows between interpolated per channel from the row above the second on.
TColor GradientRow(TColor From, TColor To, int Height, int y)
{
    if (y == 0)
        return ColorToRGB(From);
    if (y == Height - 1)
        return ColorToRGB(To);
    const TColor f = ColorToRGB(From), t = ColorToRGB(To);
    TColor out = 0;
    for (int shift : {0, 8, 16}) {
        const int fc = int((f >> shift) & 0xFF), tc = int((t >> shift) & 0xFF);
        const int c = fc + int(double(tc - fc) / Height * (y - 1));
        out |= TColor(c) << shift;
    }
    return out;
}

class KivToolBar : public SkinControlTest {
protected:
    void SetUp() override
    {
        SkinControlTest::SetUp();
        skin = SampleSkin(form);
        ASSERT_TRUE(skin->Ready());
    }

    // A bar of Width x (rows of ButtonHeight) at (10, 10) on the form.
    TkivToolBar* NewBar(int width = 300)
    {
        auto* bar = new TkivToolBar(form);
        bar->SetParent(form);
        bar->SetAlign(alNone);
        bar->SetAutoSize(true);
        bar->SetBounds(10, 10, width, 30);
        bar->SetButtonWidth(40);
        bar->SetButtonHeight(24);
        return bar;
    }
    TToolButton* Add(TToolBar* bar, const char* caption, TToolButtonStyle style = tbsButton)
    {
        auto* b = new TToolButton(form);
        b->SetLeft(10000 + bar->ButtonCount());
        b->SetParent(bar);
        b->SetStyle(style);
        b->SetCaption(QString::fromUtf8(caption));
        return b;
    }
    static void ApplyLook(TControl* c, const TLook& look)
    {
        c->setProperty("FileTheme", QVariant::fromValue(look.theme));
        c->setProperty("UIStyle", QVariant::fromValue(look.style));
    }
    static void Over(TToolBar* bar, const TToolButton* b, int dx = 5, int dy = 5)
    {
        QTest::mouseMove(bar->Widget(), QPoint(b->Left() + dx, b->Top() + dy));
    }
    void Away() { QTest::mouseMove(form->Widget(), QPoint(395, 295)); }

    TkivFileTheme* skin = nullptr;
};

// The rectangle R of a skinned button: framed in Border, filled with Fill.
std::vector<TPixel> ButtonPixels(const TRect& r, TColor fill, TColor border)
{
    return {{r.Left, r.Top, border},
            {r.Right - 1, r.Top, border},
            {r.Left, r.Bottom - 1, border},
            {r.Right - 1, r.Bottom - 1, border},
            {r.Left + 7, r.Top, border},
            {r.Left, r.Top + 9, border},
            {r.Left + 1, r.Top + 1, fill},
            {r.Right - 2, r.Bottom - 2, fill},
            {r.Left + 10, r.Top + 8, fill}};
}

// The drop-down part of a hot drop-down button at R: two black triangles pointing down (rows y,
// y + 1, y + 2 of widths 5, 3, 1 ending 5 pixels from the right), the black line at R.Right - 14,
// and Fill around the arrow.
std::vector<TPixel> ArrowPixels(const TRect& r, TColor fill)
{
    const int y = r.Top + (r.Bottom - r.Top) / 2;
    std::vector<TPixel> px;
    for (int x = r.Right - 9; x <= r.Right - 5; ++x)
        px.push_back({x, y, clBlack});
    for (int x = r.Right - 8; x <= r.Right - 6; ++x)
        px.push_back({x, y + 1, clBlack});
    px.push_back({r.Right - 7, y + 2, clBlack});
    for (TPixel p : std::initializer_list<TPixel>{{r.Right - 10, y, fill},
                                                   {r.Right - 4, y, fill},
                                                   {r.Right - 9, y + 1, fill},
                                                   {r.Right - 5, y + 1, fill},
                                                   {r.Right - 8, y + 2, fill},
                                                   {r.Right - 6, y + 2, fill},
                                                   {r.Right - 7, y - 1, fill},
                                                   {r.Right - 7, y + 3, fill}})
        px.push_back(p);
    for (int yy = r.Top + 1; yy < r.Bottom - 1; yy += 3)
        px.push_back({r.Right - 14, yy, clBlack});
    px.push_back({r.Right - 15, y - 3, fill});
    px.push_back({r.Right - 13, y - 3, fill});
    return px;
}

}  // namespace

TEST_F(KivToolBar, ColoursOfEachLookAndTheBarsGradient)
{
    auto* bar = NewBar();
    Add(bar, "a");
    struct Case {
        std::string name;
        TkivUIStyle style;
        TkivFileTheme* theme;
        TColor border, button, down, start, end;
    };
    std::vector<Case> cases;
    for (TkivUIStyle s : BuiltInStyles()) {
        const TColor back = GetInsideThemeColor(s, KIV_THEME_FORM_BACKGROUND_COLOR);
        cases.push_back({StyleName(s), s, nullptr, GetInsideThemeColor(s, KIV_THEME_TOOLBAR_BUTTON_BORDER_COLOR),
                         GetInsideThemeColor(s, KIV_THEME_TOOLBAR_BUTTON_COLOR),
                         GetInsideThemeColor(s, KIV_THEME_TOOLBAR_BUTTON_DOWN_COLOR), back, back});
    }
    cases.push_back({"sample skin", FromThemeFile, skin, skin->GetColor(SKIN2_TOOLBARBORDERCOLOR),
                     skin->GetColor(SKIN2_TOOLBARSTARTCOLOR), skin->GetColor(SKIN2_TOOLBARDOWNCOLOR),
                     skin->GetColor(SKIN2_TOOLBARSTARTCOLOR), skin->GetColor(SKIN2_TOOLBARENDCOLOR)});
    const TColor deepBack = GetInsideThemeColor(DeepBlue, KIV_THEME_FORM_BACKGROUND_COLOR);
    cases.push_back({"FromThemeFile without a theme", FromThemeFile, nullptr,
                     GetInsideThemeColor(DeepBlue, KIV_THEME_TOOLBAR_BUTTON_BORDER_COLOR),
                     GetInsideThemeColor(DeepBlue, KIV_THEME_TOOLBAR_BUTTON_COLOR),
                     GetInsideThemeColor(DeepBlue, KIV_THEME_TOOLBAR_BUTTON_DOWN_COLOR), deepBack, deepBack});
    ASSERT_NE(cases[5].start, cases[5].end) << "the sample skin's bar is a gradient";

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->SetEdgeInner(esRaised);
        bar->SetEdgeOuter(esLowered);
        bar->SetEdgeBorders(int(ebTop | ebBottom));
        bar->SetFileTheme(c.theme);
        bar->SetUIStyle(c.style);
        EXPECT_EQ(bar->ButtonBorderColor(), c.border);
        EXPECT_EQ(bar->ButtonColor(), c.button);
        EXPECT_EQ(bar->ButtonDownColor(), c.down);
        EXPECT_EQ(bar->BarStartColor(), c.start);
        EXPECT_EQ(bar->BarEndColor(), c.end);
        EXPECT_EQ(bar->Color(), c.start);
        EXPECT_FALSE(bar->Transparent()) << "on a plain form";
        EXPECT_TRUE(bar->Flat());
        EXPECT_EQ(bar->EdgeInner(), esNone);
        EXPECT_EQ(bar->EdgeOuter(), esNone);
        EXPECT_EQ(bar->ClientHeight(), 24) << "no edges take room";

        // Every row of the bar, right of its button: the gradient, or Color throughout.
        const QImage img = Render(bar);
        const int h = img.height();
        ASSERT_EQ(h, 24);
        for (int y = 0; y < h; ++y) {
            const TColor expected = GradientRow(c.start, c.end, h, y);
            EXPECT_EQ(Hex(PixelAt(img, 200, y)), Hex(expected)) << "row " << y;
            EXPECT_EQ(Hex(PixelAt(img, 299, y)), Hex(expected)) << "row " << y;
        }
    }
    // The built-in toolbar colours of Protein.
    bar->SetUIStyle(Protein);
    EXPECT_EQ(bar->ButtonBorderColor(), TColor(0x474747));
    EXPECT_EQ(bar->ButtonColor(), TColor(0xEFEFEF));
    EXPECT_EQ(bar->ButtonDownColor(), TColor(0xD8D8D8));
    EXPECT_EQ(bar->Color(), TColor(0xFBFBFB));

    // The colour setters store and repaint.
    bar->SetButtonColor(TColor(0x123456));
    bar->SetButtonBorderColor(TColor(0x0000FF));
    bar->SetButtonDownColor(TColor(0x00FF00));
    EXPECT_EQ(bar->property("ButtonColor").value<TColor>(), TColor(0x123456));
    EXPECT_EQ(bar->property("ButtonBorderColor").value<TColor>(), TColor(0x0000FF));
    EXPECT_EQ(bar->property("ButtonDownColor").value<TColor>(), TColor(0x00FF00));
    Over(bar, bar->Buttons(0));
    ExpectPixels(Render(bar), ButtonPixels(bar->Buttons(0)->BoundsRect(), TColor(0x123456), TColor(0x0000FF)));
}

// One golden table: look x button state, by the pixels of the rectangle and of the arrow.
TEST_F(KivToolBar, HotPressedCheckedAndDropDownButtonsInEveryLook)
{
    auto* bar = NewBar();
    TToolButton* plain = Add(bar, "p");
    TToolButton* check = Add(bar, "c", tbsCheck);
    TToolButton* drop = Add(bar, "d", tbsDropDown);
    TToolButton* off = Add(bar, "o", tbsCheck);
    off->SetDown(true);
    off->SetEnabled(false);
    ASSERT_EQ(drop->Width(), 54);
    for (const TLook& look : EveryLook(skin)) {
        SCOPED_TRACE(look.name);
        ApplyLook(bar, look);
        const TColor hot = bar->ButtonColor(), down = bar->ButtonDownColor(), border = bar->ButtonBorderColor();
        ASSERT_NE(hot, down);
        auto background = [&](int y) { return GradientRow(bar->BarStartColor(), bar->BarEndColor(), 24, y); };
        check->SetDown(false);

        // Nothing hot: the framework leaves flat buttons to the bar's background.
        Away();
        QImage img = Render(bar);
        for (const TToolButton* b : {plain, check, drop})
            ExpectPixels(img, {{b->Left(), 0, background(0)}, {b->Left() + 1, 12, background(12)}});

        // Hot: ButtonColor framed in ButtonBorderColor.
        Over(bar, plain);
        ExpectPixels(Render(bar), ButtonPixels(plain->BoundsRect(), hot, border));
        // Pressed with the pointer on it: ButtonDownColor.
        QTest::mousePress(bar->Widget(), Qt::LeftButton, {}, QPoint(plain->Left() + 5, 5));
        ExpectPixels(Render(bar), ButtonPixels(plain->BoundsRect(), down, border));
        QTest::mouseRelease(bar->Widget(), Qt::LeftButton, {}, QPoint(plain->Left() + 5, 5));

        // Checked and not hot: as a hot button; checked and hot too.
        Away();
        check->SetDown(true);
        img = Render(bar);
        ExpectPixels(img, ButtonPixels(check->BoundsRect(), hot, border));
        ExpectPixels(img, {{plain->Left() + 1, 12, background(12)}});
        Over(bar, check);
        ExpectPixels(Render(bar), ButtonPixels(check->BoundsRect(), hot, border));
        // A checked disabled button is drawn as a checked one (it is never hot).
        ExpectPixels(img, ButtonPixels(off->BoundsRect(), hot, border));

        // A hot drop-down button: its arrow and the line parting it off.
        Over(bar, drop);
        img = Render(bar);
        ExpectPixels(img, ButtonPixels(drop->BoundsRect(), hot, border));
        ExpectPixels(img, ArrowPixels(drop->BoundsRect(), hot));
        // Pressed on its main part: ButtonDownColor with the arrow.
        QTest::mousePress(bar->Widget(), Qt::LeftButton, {}, QPoint(drop->Left() + 5, 5));
        img = Render(bar);
        ExpectPixels(img, ButtonPixels(drop->BoundsRect(), down, border));
        ExpectPixels(img, ArrowPixels(drop->BoundsRect(), down));
        QTest::mouseRelease(bar->Widget(), Qt::LeftButton, {}, QPoint(drop->Left() + 5, 5));
        // Checked drop-down buttons do not exist; a drop-down button that is not hot has no arrow
        // of the skin.
        Away();
        img = Render(bar);
        const int y = drop->Top() + 12;
        EXPECT_NE(PixelAt(img, drop->BoundsRect().Right - 14, y - 3), TColor(clBlack));
    }
}

TEST_F(KivToolBar, ADropDownButtonInTheSecondRowOfAWrappedBarDrawsItsArrowInItsRow)
{
    auto* bar = NewBar(130);
    for (const char* c : {"a", "b", "c"})
        Add(bar, c);
    TToolButton* drop = Add(bar, "d", tbsDropDown);
    ASSERT_EQ(drop->BoundsRect(), Rect(0, 24, 54, 48)) << "wrapped into the second row";
    ASSERT_EQ(bar->Height(), 48);
    for (const TLook& look : EveryLook(skin)) {
        SCOPED_TRACE(look.name);
        ApplyLook(bar, look);
        Over(bar, drop);
        const QImage img = Render(bar);
        ExpectPixels(img, ButtonPixels(drop->BoundsRect(), bar->ButtonColor(), bar->ButtonBorderColor()));
        ExpectPixels(img, ArrowPixels(drop->BoundsRect(), bar->ButtonColor()));
        // Nothing of it in the first row.
        const TColor top = GradientRow(bar->BarStartColor(), bar->BarEndColor(), 48, 12);
        EXPECT_EQ(Hex(PixelAt(img, drop->BoundsRect().Right - 7, 12)), Hex(top));
    }
}

// Where the image and the caption go, against the same drawing made by hand at the places the
// look gives them.
TEST_F(KivToolBar, ImagesAndCaptionsGoWhereTheLookPutsThem)
{
    auto images = std::make_unique<TImageList>(16, 16);
    {
        TBitmap strip(32, 16);
        strip.Canvas()->Brush()->SetColor(TColor(0x0000FF));
        strip.Canvas()->FillRect(Rect(0, 0, 16, 16));
        strip.Canvas()->Brush()->SetColor(TColor(0x00FF00));
        strip.Canvas()->FillRect(Rect(16, 0, 32, 16));
        strip.Canvas()->Brush()->SetColor(TColor(0xFF0000));
        strip.Canvas()->FillRect(Rect(20, 4, 28, 12));
        images->AddMasked(&strip, clNone);
    }
    auto* bar = NewBar();
    bar->SetUIStyle(Protein);
    bar->SetShowCaptions(true);
    bar->SetButtonWidth(64);
    bar->SetButtonHeight(40);
    TToolButton* b = Add(bar, "&File");
    TToolButton* d = Add(bar, "&Go", tbsDropDown);
    b->SetImageIndex(1);
    d->SetImageIndex(1);

    struct Case {
        const char* name;
        bool images, list, pressed;
        TToolButton* button;
    } cases[] = {
        {"caption only, hot", false, false, false, b},
        {"caption only, pressed: one pixel lower", false, false, true, b},
        {"caption only, List", false, true, false, b},
        {"image above the caption", true, false, false, b},
        {"image above the caption, pressed", true, false, true, b},
        {"image beside the caption (List)", true, true, false, b},
        {"drop-down: centred left of the arrow part", true, false, false, d},
        {"drop-down caption only", false, false, true, d},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->SetImages(c.images ? images.get() : nullptr);
        bar->SetList(c.list);
        TToolButton* btn = c.button;
        Over(bar, btn);
        if (c.pressed)
            QTest::mousePress(bar->Widget(), Qt::LeftButton, {}, QPoint(btn->Left() + 5, 5));
        const QImage img = Render(bar);
        if (c.pressed)
            QTest::mouseRelease(bar->Widget(), Qt::LeftButton, {}, QPoint(btn->Left() + 5, 5));

        // The same button drawn by hand: rectangle, image, caption at the look's places.
        const TRect r = btn->BoundsRect();
        const int w = r.Width(), h = r.Height();
        const int right = btn->Style() == tbsDropDown ? w - 14 : w;
        auto expected = [&](const String& widthOf) {
            TBitmap ref(w, h);
            TCanvas* cv = ref.Canvas();
            cv->Brush()->SetColor(c.pressed ? bar->ButtonDownColor() : bar->ButtonColor());
            cv->Pen()->SetColor(bar->ButtonBorderColor());
            cv->Rectangle(Rect(0, 0, w, h));
            cv->SetFont(bar->Font());
            const int centred = (right - cv->TextWidth(widthOf)) / 2;
            TRect t;
            if (c.images) {
                images->Draw(cv, c.list ? 5 : (right - 16) / 2, 3, 1, true);
                t = c.list ? Rect(16 + 7, (16 - 16) / 2 + 4, w, h) : Rect(centred, 16 + 4, w, h);
            } else {
                t = c.list ? Rect(8, 3, w, h) : Rect(centred, c.pressed ? 5 : 4, w, h);
            }
            cv->Brush()->SetStyle(bsClear);
            cv->DrawText(btn->Caption(), t, 0);
            return ref.Image().convertToFormat(QImage::Format_RGB32);
        };
        const QImage want = expected(QString(btn->Caption()).remove(QLatin1Char('&')));
        int wrong = 0;
        // The arrow part of a drop-down button is the skin's (checked elsewhere).
        const int compared = btn->Style() == tbsDropDown ? right : w;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < compared; ++x)
                if (PixelAt(img, r.Left + x, r.Top + y) != PixelAt(want, x, y) && ++wrong <= 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << Hex(PixelAt(img, r.Left + x, r.Top + y))
                                  << " instead of " << Hex(PixelAt(want, x, y));
        EXPECT_EQ(wrong, 0);
        if (!c.list) {
            // Centring by the width with the "&" would put the caption elsewhere.
            EXPECT_NE(want, expected(btn->Caption())) << "the case tells the two apart";
        }
    }
}

// A Protein or MacOS bar directly on a skinned frame shows the frame's background; on anything
// else (or in another look) it is opaque in Color.
TEST_F(KivToolBar, TransparentOnASkinnedFrameOnlyInProteinAndMacOS)
{
    auto* host = NewForm<TForm>(Application);
    host->SetBounds(20, 20, 420, 300);
    auto* frame = new TkivForm(host);
    frame->SetUIStyle(Protein);
    auto* panel = new TPanel(host);
    panel->SetParent(frame);
    panel->SetBounds(10, 200, 380, 40);
    host->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host->Widget()));

    struct Case {
        TkivUIStyle style;
        bool onFrame;
        bool transparent;
    } cases[] = {{Protein, true, true},   {MacOS, true, true},      {WinXP, true, false}, {DeepBlue, true, false},
                 {BlueGlass, true, false}, {Protein, false, false}, {MacOS, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(StyleName(c.style) + (c.onFrame ? " on the frame" : " on a panel"));
        frame->SetUIStyle(c.style);
        QCoreApplication::processEvents();
        const QImage back = Render(frame);  // before the bar is there
        auto* bar = new TkivToolBar(host);
        EXPECT_EQ(bar->UIStyle(), c.style) << "the frame's style";
        bar->SetParent(c.onFrame ? static_cast<TWinControl*>(frame) : panel);
        bar->SetAlign(alNone);
        bar->SetBounds(13, 60, 200, 30);
        bar->SetUIStyle(c.style);
        EXPECT_EQ(bar->Transparent(), c.transparent);
        TToolButton* b = Add(bar, "x");
        const QImage img = Render(bar);
        for (auto [x, y] : {std::pair{100, 5}, {199, 29}, {60, 0}, {150, 17}}) {
            if (c.transparent)
                EXPECT_EQ(Hex(PixelAt(img, x, y)), Hex(PixelAt(back, 13 + x, 60 + y))) << x << "," << y;
            else
                EXPECT_EQ(Hex(PixelAt(img, x, y)), Hex(GetInsideThemeColor(c.style, KIV_THEME_FORM_BACKGROUND_COLOR)));
        }
        // Buttons are drawn over it as usual (the pointer's move is handed to the bar directly).
        bar->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(b->Left() + 5, b->Top() + 5));
        ASSERT_EQ(bar->HotButton(), b);
        ExpectPixels(Render(bar), ButtonPixels(b->BoundsRect(), bar->ButtonColor(), bar->ButtonBorderColor()));
        delete bar;
    }
    EXPECT_EQ(GetInsideThemeColor(Protein, KIV_THEME_FORM_BACKGROUND_COLOR), TColor(0xFBFBFB));

    // Moved onto the frame after its look was applied, a bar follows the rule as well.
    frame->SetUIStyle(Protein);
    auto* bar = new TkivToolBar(host);
    bar->SetParent(panel);
    EXPECT_FALSE(bar->Transparent());
    bar->SetParent(frame);
    EXPECT_TRUE(bar->Transparent());
    bar->SetParent(panel);
    EXPECT_FALSE(bar->Transparent());
    delete host;
}

// A transparent skinned button on the bar shows the bar behind it: the gradient row of its own
// place, or, on a transparent bar, the frame behind the bar.
TEST_F(KivToolBar, ATransparentSkinnedButtonShowsTheBarBehindIt)
{
    // The MacOS button picture's transparent pixels are where the background shows.
    TBitmap frame1;
    GetInsideThemeBitmap(MacOS, KIV_THEME_BUTTON_IMAGE, &frame1, 3, 1);
    const QImage pic = frame1.Image().convertToFormat(QImage::Format_RGB32);
    std::vector<QPoint> holes;
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x)
            if (QRgbToColor(pic.pixel(x, y)) == TColor(0xFF00FF))
                holes.emplace_back(x, y);
    ASSERT_FALSE(holes.empty());

    auto* bar = NewBar();
    bar->SetButtonHeight(60);
    Add(bar, "a");
    bar->SetFileTheme(skin);
    bar->SetUIStyle(FromThemeFile);
    ASSERT_EQ(bar->Height(), 60);
    auto* button = new TkivButton(form);
    button->SetParent(bar);
    button->SetUIStyle(MacOS);
    button->SetTransparent(true);
    button->SetBounds(100, 20, pic.width(), pic.height());  // the picture's own size: drawn 1:1
    const QImage img = Render(button);
    for (const QPoint& p : holes) {
        const TColor expected = GradientRow(bar->BarStartColor(), bar->BarEndColor(), 60, 20 + p.y());
        EXPECT_EQ(Hex(PixelAt(img, p.x(), p.y())), Hex(expected)) << p.x() << "," << p.y();
    }

    // On a transparent Protein bar on a skinned frame: the frame's background at the button's place.
    auto* host = NewForm<TForm>(Application);
    host->SetBounds(20, 20, 420, 300);
    auto* kivForm = new TkivForm(host);
    kivForm->SetUIStyle(Protein);
    host->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host->Widget()));
    const QImage back = Render(kivForm);
    auto* onFrame = new TkivToolBar(host);
    onFrame->SetParent(kivForm);
    onFrame->SetAlign(alNone);
    onFrame->SetBounds(7, 50, 300, 60);
    ASSERT_TRUE(onFrame->Transparent());
    button->SetParent(onFrame);
    button->SetBounds(31, 9, pic.width(), pic.height());
    const QImage shown = Render(button);
    for (const QPoint& p : holes)
        EXPECT_EQ(Hex(PixelAt(shown, p.x(), p.y())), Hex(PixelAt(back, 7 + 31 + p.x(), 50 + 9 + p.y())))
            << p.x() << "," << p.y();
    delete host;
}

TEST_F(KivToolBar, AStoredBarAndItsButtons)
{
    RegisterSkinControlClasses();
    auto* stored = NewForm<TForm>(Application);
    ReadComponentText(stored, QByteArray(R"(object F: TForm
  object Bar: TkivToolBar
    UIStyle = WinXP
    ButtonColor = 255
    ShowCaptions = True
    object B1: TToolButton
      Left = 0
      Caption = 'One'
      Style = tbsCheck
    end
  end
end
)"),
                      QStringLiteral("kivtoolbar.dfm"));
    auto* bar = dynamic_cast<TkivToolBar*>(stored->FindComponent(QStringLiteral("Bar")));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->UIStyle(), WinXP);
    EXPECT_EQ(bar->ButtonColor(), TColor(255));
    EXPECT_EQ(bar->ButtonBorderColor(), TColor(0xC66931));
    ASSERT_EQ(bar->ButtonCount(), 1);
    EXPECT_TRUE(bar->Flat());
    delete stored;
}
