// Kivprogressbar. The percentage and the filled length over a table of ranges (equal ends, beyond
// Max, below Min, truncation), the caption and its smart hiding, the simple drawing of every style
// pixel by pixel (frame in BorderColor, the style's picture over the filled part, Color beyond),
// the vertical bar growing upward with its picture mirrored, and the four pictures of the sample
// skin with their kept edges.
#include "ButtonKit.h"
#include "StyleProtocolTest.h"
#include "skin/controls/Kivprogressbar.h"
#include "skin/theme/Kivpublic.h"

using namespace skintest;

using ProgressTypes = ::testing::Types<TkivProgressBar>;
INSTANTIATE_TYPED_TEST_SUITE_P(ProgressBars, StyleProtocol, ProgressTypes);

namespace {

class KivProgressBar : public SkinControlTest {
protected:
    void SetUp() override
    {
        SkinControlTest::SetUp();
        skin = SampleSkin(form);
        ASSERT_TRUE(skin->Ready());
    }
    TkivProgressBar* NewBar(int w = 150, int h = 12)
    {
        auto* b = new TkivProgressBar(form);
        b->SetParent(form);
        b->SetBounds(10, 10, w, h);
        return b;
    }
    TkivFileTheme* skin = nullptr;
};

// The pixel of a bitmap (any format), as TColor.
TColor Px(const TBitmap* b, int x, int y) { return QRgbToColor(b->Image().pixel(x, y)); }

// The style's filled-part picture as the bar holds it.
std::unique_ptr<TBitmap> StylePicture(TkivUIStyle style)
{
    auto b = std::make_unique<TBitmap>();
    GetInsideThemeBitmap(style, KIV_THEME_PROGRESSBAR_IMAGE, b.get(), 0, 0);
    return b;
}

// How many pixels have exactly this colour.
int CountColour(const QImage& img, TColor c, QRect area = QRect())
{
    if (area.isNull())
        area = img.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += PixelAt(img, x, y) == c;
    return n;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Values

TEST_F(KivProgressBar, PercentageAndFilledLengthFollowTheRange)
{
    struct Case {
        int min, max, position;
        int percent;
        int filledOf149;  // GetWidthFromPosition(149)
        const char* why;
    };
    const Case cases[] = {
        {0, 100, 50, 50, 74, "the default"},
        {0, 100, 33, 33, 49, "33 of 100"},
        {0, 3, 2, 66, 99, "truncated, not rounded to 67"},
        {0, 100, 0, 0, 0, "at Min"},
        {0, 100, 100, 100, 149, "at Max"},
        {0, 100, 150, 150, 149, "beyond Max: a full bar, a percentage above 100"},
        {0, 100, -20, -20, 0, "below Min: an empty bar"},
        {7, 7, 7, 0, 0, "Max = Min"},
        {7, 7, 9, 0, 0, "Max = Min with Position beyond"},
        {10, 0, 5, 50, 0, "Max below Min draws empty"},
        {-50, 50, 0, 50, 74, "a range around 0"},
        {0, 1000, 999, 99, 148, "99.9 % truncated"},
        {0, 2000000000, 2000000000, 100, 149, "a wide range"},
        {0, 1, 2147483647, 2147483647, 149, "a percentage past the integer range is held at its end"},
    };
    auto* b = NewBar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        b->SetMin(c.min);
        b->SetMax(c.max);
        b->SetPosition(c.position);
        EXPECT_EQ(b->Min(), c.min) << "stored unchecked";
        EXPECT_EQ(b->Max(), c.max);
        EXPECT_EQ(b->Position(), c.position);
        EXPECT_EQ(b->GetPercentFromPosition(), c.percent);
        EXPECT_EQ(b->Text(), QString::number(c.percent) + QLatin1Char('%'));
        EXPECT_EQ(b->GetWidthFromPosition(149), c.filledOf149);
    }
}

TEST_F(KivProgressBar, DefaultsAndSteps)
{
    auto* b = new TkivProgressBar(form);
    EXPECT_EQ(b->Width(), 150);
    EXPECT_EQ(b->Height(), 12);
    EXPECT_EQ(b->Min(), 0);
    EXPECT_EQ(b->Max(), 100);
    EXPECT_EQ(b->Position(), 50);
    EXPECT_EQ(b->Text(), QStringLiteral("50%"));
    EXPECT_TRUE(b->ShowCaption());
    EXPECT_FALSE(b->SmartShowCaption());
    EXPECT_EQ(b->Orientation(), kivHorizontal);
    EXPECT_EQ(b->UIStyle(), DeepBlue);
    b->StepBy(-10);
    EXPECT_EQ(b->Position(), 40);
    EXPECT_EQ(b->Text(), QStringLiteral("40%"));
    b->StepIt();
    EXPECT_EQ(b->Position(), 41);
    EXPECT_EQ(b->Text(), QStringLiteral("41%"));
}

// ---------------------------------------------------------------------------------------------
// Caption

TEST_F(KivProgressBar, CaptionIsCentredInCaptionColorAndSmartCaptionHidesItAtMin)
{
    const TColor ink = TColor(0x0000FF);
    auto* b = NewBar(150, 20);
    b->SetCaptionColor(ink);
    // The caption is measured with the off-screen canvas's default font.
    TBitmap measure(1, 1);
    const int tw = measure.Canvas()->TextWidth(QStringLiteral("50%"));
    const int th = measure.Canvas()->TextHeight(QStringLiteral("50%"));
    QImage img = Render(b);
    const QRect ink50 = Bounds(img, ink);
    ASSERT_FALSE(ink50.isNull()) << "the caption is drawn in CaptionColor";
    const QRect cell((150 - tw) / 2, (20 - th) / 2, tw, th);
    EXPECT_TRUE(cell.contains(ink50)) << "inside the centred text cell";
    EXPECT_LE(std::abs((ink50.left() + ink50.right()) / 2 - 75), 3) << "centred across";

    struct Case {
        bool show, smart;
        int position;
        bool drawn;
    };
    const Case cases[] = {
        {true, false, 0, true},  {true, true, 0, false},   {true, true, 1, true},
        {false, false, 50, false}, {false, true, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ShowCaption " << c.show << " Smart " << c.smart << " at " << c.position);
        b->SetShowCaption(c.show);
        b->SetSmartShowCaption(c.smart);
        b->SetPosition(c.position);
        EXPECT_EQ(CountColour(Render(b), ink) > 0, c.drawn);
        EXPECT_EQ(b->Text(), QString::number(c.position) + QLatin1Char('%')) << "Text keeps the percentage";
    }
}

// ---------------------------------------------------------------------------------------------
// Pictures

TEST_F(KivProgressBar, EveryStyleDrawsFrameFilledPictureAndColourBeyond)
{
    for (TkivUIStyle style : BuiltInStyles()) {
        SCOPED_TRACE(StyleName(style));
        auto* b = NewBar();
        b->SetUIStyle(style);
        b->SetShowCaption(false);
        const TColor border = GetInsideThemeColor(style, KIV_THEME_CONTROL_BORDER_COLOR);
        const TColor back = GetInsideThemeColor(style, KIV_THEME_CONTROL_BACKGROUND_COLOR);
        EXPECT_EQ(b->BorderColor(), border);
        EXPECT_EQ(b->Color(), back);
        const auto pic = StylePicture(style);
        ASSERT_EQ(pic->Height(), 10);

        struct Fill {
            int position, lastFilled;  // f = trunc(position / 100 * 149); the picture is in 1 .. f - 1
        };
        for (const Fill& f : {Fill{50, 73}, Fill{33, 48}, Fill{100, 148}, Fill{0, 0}}) {
            SCOPED_TRACE(f.position);
            b->SetPosition(f.position);
            const QImage img = Render(b);
            ASSERT_EQ(img.size(), QSize(150, 12));
            std::vector<TPixel> px;
            for (int x : {0, 1, 74, 148, 149}) {
                px.push_back({x, 0, border});
                px.push_back({x, 11, border});
            }
            for (int y : {0, 5, 11}) {
                px.push_back({0, y, border});
                px.push_back({149, y, border});
            }
            for (int y = 1; y <= 10; ++y) {
                if (f.lastFilled >= 1) {
                    // The picture's first column starts the filled part, its last one ends it.
                    px.push_back({1, y, Px(pic.get(), 0, y - 1)});
                    px.push_back({f.lastFilled, y, Px(pic.get(), pic->Width() - 1, y - 1)});
                }
                if (f.lastFilled < 148) {
                    px.push_back({f.lastFilled + 1, y, back});
                    px.push_back({148, y, back});
                }
            }
            ExpectPixels(img, px);
        }
        delete b;
    }
}

TEST_F(KivProgressBar, VerticalBarGrowsUpwardWithItsPictureMirroredAndNoCaption)
{
    for (TkivUIStyle style : BuiltInStyles()) {
        SCOPED_TRACE(StyleName(style));
        auto* b = NewBar(12, 100);
        b->SetUIStyle(style);
        b->SetOrientation(kivVertical);
        ASSERT_TRUE(b->ShowCaption());
        const auto pic = StylePicture(style);
        // Turned a quarter to the left: the style's rows become its columns.
        ASSERT_EQ(b->Picture()->Width(), pic->Height());
        ASSERT_EQ(b->Picture()->Height(), pic->Width());
        const TColor border = b->BorderColor(), back = b->Color();
        const QImage img = Render(b);
        EXPECT_FALSE(b->ShowCaption()) << "the simple vertical bar turns its caption off";
        // Position 50: t = 99 - trunc(0.5 * 99) = 50; rows 1 .. 49 empty, 50 .. 98 filled.
        std::vector<TPixel> px = {{0, 0, border}, {11, 0, border}, {0, 99, border}, {11, 99, border}, {5, 0, border},
                                  {5, 99, border}, {0, 50, border}, {11, 50, border}};
        for (int x = 1; x <= 10; ++x) {
            px.push_back({x, 1, back});
            px.push_back({x, 49, back});
            // Ten columns over ten: unscaled across, the rotated picture's column j being the
            // style picture's row j; upside down along, so the top of the filled part shows the
            // style picture's first column and the bottom its last.
            px.push_back({x, 50, Px(pic.get(), 0, x - 1)});
            px.push_back({x, 98, Px(pic.get(), pic->Width() - 1, x - 1)});
        }
        ExpectPixels(img, px);
        delete b;
    }

    // A picture of two rows shows its bottom row at the top of the filled part.
    auto* b = NewBar(12, 100);
    b->SetOrientation(kivVertical);
    TBitmap two(10, 2);
    two.Canvas()->Brush()->SetColor(TColor(0x0000C0));
    two.Canvas()->FillRect(Rect(0, 0, 10, 1));
    two.Canvas()->Brush()->SetColor(TColor(0xC00000));
    two.Canvas()->FillRect(Rect(0, 1, 10, 2));
    TPicture p;
    p.SetBitmap(&two);
    b->SetPicture(&p);
    b->SetPosition(100);
    const QImage img = Render(b);
    // Full: rows 1 .. 98 hold the picture upside down, the top half from its bottom row.
    ExpectPixels(img, {{5, 1, TColor(0xC00000)}, {5, 49, TColor(0xC00000)}, {5, 50, TColor(0x0000C0)},
                       {5, 98, TColor(0x0000C0)}, {5, 99, b->BorderColor()}});
}

TEST_F(KivProgressBar, SampleSkinDrawsItsFourPicturesWithKeptEdges)
{
    auto* b = NewBar(150, 14);
    b->SetFileTheme(skin);
    b->SetUIStyle(FromThemeFile);
    b->SetShowCaption(false);
    ASSERT_TRUE(b->StartPicture());
    ASSERT_TRUE(b->EmptyPicture());
    ASSERT_TRUE(b->EndPicture());
    EXPECT_EQ(b->Color(), skin->GetColor(SKIN2_CONTROLCOLOR));
    EXPECT_EQ(b->BorderColor(), skin->GetColor(SKIN2_CONTROLBORDERCOLOR));
    const TBitmap* start = b->StartPicture();
    const TBitmap* empty = b->EmptyPicture();
    const TBitmap* end = b->EndPicture();
    auto* filled = dynamic_cast<TBitmap*>(b->Picture()->Graphic());
    ASSERT_TRUE(filled);
    const int s = start->Width(), e = end->Width(), H = 14, W = 150;
    ASSERT_GT(s, 0);
    ASSERT_GT(e, 0);
    for (const TBitmap* piece : {start, empty, end, static_cast<const TBitmap*>(filled)})
        ASSERT_GE(piece->Height(), 4);
    b->SetPosition(40);
    const int f = int(0.4 * (W - s - e));
    const QImage img = Render(b);

    // Each piece keeps its two top and two bottom rows; its columns map one to one (caps) or
    // the first and last columns end its stretched span.
    auto edges = [&](const TBitmap* piece, int x, int sx) {
        const int ph = piece->Height();
        return std::vector<TPixel>{{x, 0, Px(piece, sx, 0)},
                                   {x, 1, Px(piece, sx, 1)},
                                   {x, H - 2, Px(piece, sx, ph - 2)},
                                   {x, H - 1, Px(piece, sx, ph - 1)}};
    };
    std::vector<TPixel> px;
    for (int x = 0; x < s; ++x)
        for (const TPixel& p : edges(start, x, x))
            px.push_back(p);
    for (int x = 0; x < e; ++x)
        for (const TPixel& p : edges(end, W - e + x, x))
            px.push_back(p);
    for (const TPixel& p : edges(filled, s, 0))
        px.push_back(p);
    for (const TPixel& p : edges(filled, s + f - 1, filled->Width() - 1))
        px.push_back(p);
    for (const TPixel& p : edges(empty, s + f, 0))
        px.push_back(p);
    for (const TPixel& p : edges(empty, W - e - 1, empty->Width() - 1))
        px.push_back(p);
    ExpectPixels(img, px);

    // Back to a style: the skin pictures go, the frame comes back.
    b->SetUIStyle(Protein);
    EXPECT_FALSE(b->StartPicture());
    EXPECT_EQ(PixelAt(Render(b), 0, 0), GetInsideThemeColor(Protein, KIV_THEME_CONTROL_BORDER_COLOR));
}

TEST_F(KivProgressBar, SampleSkinVerticalBarGrowsFromItsBottomCap)
{
    auto* b = NewBar(14, 120);
    b->SetFileTheme(skin);
    b->SetUIStyle(FromThemeFile);
    b->SetOrientation(kivVertical);
    const TBitmap* start = b->StartPicture();
    const TBitmap* end = b->EndPicture();
    ASSERT_TRUE(start && end && b->EmptyPicture());
    // Turned a quarter: the caps are as high as the skin pictures are wide.
    EXPECT_EQ(start->Height(), skin->GetBitmap(SKIN2_PROGRESSBAR1)->Width());
    EXPECT_EQ(end->Height(), skin->GetBitmap(SKIN2_PROGRESSBAR4)->Width());
    const int s = start->Height(), e = end->Height(), H = 120, W = 14;
    b->SetPosition(100);
    const QImage full = Render(b);
    auto* filled = dynamic_cast<TBitmap*>(b->Picture()->Graphic());
    ASSERT_TRUE(filled);
    const int fw = filled->Width();
    // The caps keep their rows; the filled picture spans from the top cap to the bottom cap and
    // keeps its two outer columns on each side.
    ExpectPixels(full, {{0, H - 1, Px(start, 0, s - 1)},
                        {W - 1, H - s, Px(start, start->Width() - 1, 0)},
                        {0, 0, Px(end, 0, 0)},
                        {W - 1, e - 1, Px(end, end->Width() - 1, e - 1)},
                        {0, e, Px(filled, 0, 0)},
                        {1, H - s - 1, Px(filled, 1, filled->Height() - 1)},
                        {W - 1, e, Px(filled, fw - 1, 0)}});
}
