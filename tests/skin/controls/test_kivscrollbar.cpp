// Kivscrollbar. The layout of every style (buttons at the ends turned a quarter for a horizontal
// bar, the track between, the bar as thick as its buttons), the thumb's length from PageSize and
// LineButton, LargeChange, the line buttons' 100 ms repeat under a real held pointer, the vertical
// bar, the sample skin's composed thumb pixel by pixel, and OnChange coming from the track.
#include "ButtonKit.h"
#include "StyleProtocolTest.h"
#include "skin/controls/Kivscrollbar.h"
#include "skin/theme/Kivpublic.h"

using namespace skintest;

using ScrollTypes = ::testing::Types<TkivScrollBar>;
INSTANTIATE_TYPED_TEST_SUITE_P(ScrollBars, StyleProtocol, ScrollTypes);

namespace {

using testsupport::Pump;

class KivScrollBar : public ButtonTest {
protected:
    TkivScrollBar* NewBar(int w = 200, TkivUIStyle style = Protein)
    {
        auto* b = new TkivScrollBar(form);
        b->SetParent(form);
        b->SetUIStyle(style);
        b->SetBounds(20, 20, w, 16);
        return b;
    }
    static const TBitmap* Thumb(TkivScrollBar* b) { return dynamic_cast<TBitmap*>(b->Track()->SliderImage()->Graphic()); }
    static const TBitmap* Normal(TkivImageButton* b) { return dynamic_cast<TBitmap*>(b->PicNormal()->Graphic()); }
};

TColor Px(const TBitmap* b, int x, int y) { return QRgbToColor(b->Image().pixel(x, y)); }

bool SamePixels(const TBitmap* a, const TBitmap* b)
{
    return a && b && a->Width() == b->Width() && a->Height() == b->Height() &&
           a->Image().convertToFormat(QImage::Format_RGB32) == b->Image().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Layout

TEST_F(KivScrollBar, ProteinHorizontalLayout)
{
    auto* b = NewBar(200);
    EXPECT_TRUE(b->Visible());
    EXPECT_TRUE(b->Widget()->isVisible());
    EXPECT_TRUE(b->DecButton()->Widget()->isVisible());
    EXPECT_TRUE(b->Track()->Slider()->Widget()->isVisible());
    EXPECT_EQ(b->Orientation(), kivHorizontal);
    EXPECT_EQ(b->Height(), 16);
    EXPECT_EQ(b->DecButton()->BoundsRect(), Rect(0, 0, 16, 16));
    EXPECT_EQ(b->IncButton()->BoundsRect(), Rect(184, 0, 200, 16));
    EXPECT_EQ(b->Track()->Left(), 16);
    EXPECT_EQ(b->Track()->Top(), 0);
    EXPECT_EQ(b->Track()->Width(), 168);
    EXPECT_EQ(b->Track()->Height(), 16) << "as thick as the thumb";
    // PageSize 2 is below 10: the thumb takes 10 % of the track, 168 * 10 div 100.
    EXPECT_EQ(b->PageSize(), 2);
    EXPECT_EQ(b->Track()->Slider()->Width(), 16);
    EXPECT_EQ(b->Track()->Slider()->Height(), 16);
    EXPECT_EQ(b->Color(), GetInsideThemeColor(Protein, KIV_THEME_SCROLLBAR_BACKGROUND_COLOR));
    EXPECT_EQ(b->Track()->Color(), b->Color());
    EXPECT_EQ(b->Max(), 100);
    EXPECT_FALSE(b->Track()->ShowTick());
    EXPECT_FALSE(b->Track()->TabStop());
    EXPECT_FALSE(b->IncButton()->TabStop());
    EXPECT_EQ(b->IncButton()->MouseContinuouslyDownInterval(), 100);

    // The thumb's position follows Position over the travel of 168 - 16 = 152 pixels.
    b->SetPosition(50);
    EXPECT_EQ(b->Track()->Slider()->Left(), 76);
    const QImage img = Render(b);
    ASSERT_EQ(img.size(), QSize(200, 16));
    // The decrease button shows the first frame of the button strip, turned a quarter.
    TBitmap frame;
    GetInsideThemeBitmap(Protein, KIV_THEME_SCROLLBAR_BUTTON_IMAGE, &frame, 6, 1);
    RoundPicture(&frame);
    ExpectPixels(img, {{0, 0, Px(&frame, 0, 0)}, {8, 8, Px(&frame, 8, 8)}, {15, 15, Px(&frame, 15, 15)}});

    // Laid out with no width, the bar hides itself and its parts.
    b->SetWidth(0);
    EXPECT_FALSE(b->Visible());
    EXPECT_FALSE(b->Track()->Visible());
    EXPECT_FALSE(b->IncButton()->Visible());
}

TEST_F(KivScrollBar, EveryStyleLaysOutItsButtonsTurnedAcross)
{
    for (TkivUIStyle style : BuiltInStyles()) {
        SCOPED_TRACE(StyleName(style));
        auto* b = NewBar(240, style);
        TBitmap strip;
        GetInsideThemeBitmap(style, KIV_THEME_SCROLLBAR_BUTTON_IMAGE, &strip, 0, 0);
        const int fw = strip.Width() / 6, fh = strip.Height();
        // A frame drawn for a vertical bar, turned for a horizontal one.
        EXPECT_EQ(b->DecButton()->Width(), fh);
        EXPECT_EQ(b->DecButton()->Height(), fw);
        EXPECT_EQ(b->Height(), fw);
        EXPECT_EQ(b->IncButton()->Left(), 240 - fh);
        EXPECT_EQ(b->Track()->Left(), fh);
        EXPECT_EQ(b->Track()->Width(), 240 - 2 * fh);
        for (int f = 0; f < 6; ++f) {
            TBitmap frame;
            GetInsideThemeBitmap(style, KIV_THEME_SCROLLBAR_BUTTON_IMAGE, &frame, 6, f + 1);
            RoundPicture(&frame);
            TkivImageButton* button = f < 3 ? b->DecButton() : b->IncButton();
            TPicture* pics[3] = {button->PicNormal(), button->PicMouseOn(), button->PicMouseDown()};
            EXPECT_TRUE(SamePixels(dynamic_cast<TBitmap*>(pics[f % 3]->Graphic()), &frame)) << "frame " << f + 1;
        }
        // The thumb: the three track pieces, the middle stretched between the two ends.
        TBitmap start, end;
        GetInsideThemeBitmap(style, KIV_THEME_SCROLLBAR_TRACK_IMAGE, &start, 3, 1);
        GetInsideThemeBitmap(style, KIV_THEME_SCROLLBAR_TRACK_IMAGE, &end, 3, 3);
        b->SetPageSize(50);
        const TBitmap* thumb = Thumb(b);
        ASSERT_TRUE(thumb);
        EXPECT_EQ(thumb->Width(), (240 - 2 * fh) / 2);
        EXPECT_EQ(thumb->Height(), start.Height());
        for (int y = 0; y < start.Height(); ++y) {
            EXPECT_EQ(Px(thumb, 0, y), Px(&start, 0, y));
            EXPECT_EQ(Px(thumb, start.Width() - 1, y), Px(&start, start.Width() - 1, y));
            EXPECT_EQ(Px(thumb, thumb->Width() - 1, y), Px(&end, end.Width() - 1, y));
            EXPECT_EQ(Px(thumb, thumb->Width() - end.Width(), y), Px(&end, 0, y));
        }
        delete b;
    }
}

TEST_F(KivScrollBar, ThumbLengthFollowsPageSizeAndLineButton)
{
    auto* b = NewBar(200);
    auto thumbLength = [&] { return b->Track()->Slider()->Width(); };
    struct Page {
        int pageSize, stored, length;
    };
    // The track is 168 long; PageSize is the thumb's share in percent, 10 .. 100.
    for (const Page& p : {Page{50, 50, 84}, Page{100, 100, 168}, Page{10, 10, 16}, Page{9, 9, 16}, Page{25, 25, 42},
                          Page{-1, 25, 42}, Page{101, 25, 42}, Page{0, 0, 16}}) {
        SCOPED_TRACE(p.pageSize);
        b->SetPageSize(p.pageSize);
        EXPECT_EQ(b->PageSize(), p.stored);
        EXPECT_EQ(b->LargeChange(), p.stored);
        EXPECT_EQ(thumbLength(), p.length);
    }
    b->SetPageSize(50);
    EXPECT_EQ(thumbLength(), 84);
    EXPECT_EQ(b->LargeChange(), 50);
    // LargeChange writes PageSize but leaves the thumb.
    b->SetLargeChange(20);
    EXPECT_EQ(b->PageSize(), 20);
    EXPECT_EQ(thumbLength(), 84);

    struct Line {
        int value, reads, length;
    };
    for (const Line& l : {Line{8, 16, 16}, Line{40, 40, 40}, Line{168, 168, 168}, Line{169, 168, 168},
                          Line{1, 16, 16}, Line{0, 0, 33}}) {
        SCOPED_TRACE(l.value);
        b->SetLineButton(l.value);
        EXPECT_EQ(b->LineButton(), l.reads);
        EXPECT_EQ(thumbLength(), l.length);
    }
}

TEST_F(KivScrollBar, VerticalBarTurnsItsPicturesBackAndTakesTheButtonsWidth)
{
    auto* b = NewBar(200);
    b->SetOrientation(kivVertical);
    b->SetHeight(220);
    EXPECT_EQ(b->Width(), 16);
    EXPECT_EQ(b->Height(), 220);
    for (int f = 0; f < 6; ++f) {
        TBitmap frame;
        GetInsideThemeBitmap(Protein, KIV_THEME_SCROLLBAR_BUTTON_IMAGE, &frame, 6, f + 1);
        TkivImageButton* button = f < 3 ? b->DecButton() : b->IncButton();
        TPicture* pics[3] = {button->PicNormal(), button->PicMouseOn(), button->PicMouseDown()};
        EXPECT_TRUE(SamePixels(dynamic_cast<TBitmap*>(pics[f % 3]->Graphic()), &frame)) << "as drawn, frame " << f + 1;
    }
    EXPECT_EQ(b->DecButton()->BoundsRect(), Rect(0, 0, 16, 16));
    EXPECT_EQ(b->IncButton()->BoundsRect(), Rect(0, 204, 16, 220));
    EXPECT_EQ(b->Track()->BoundsRect(), Rect(0, 16, 16, 204));
    // The thumb pieces stand upright: 7 x 16 turned to 16 x 7.
    TBitmap start;
    GetInsideThemeBitmap(Protein, KIV_THEME_SCROLLBAR_TRACK_IMAGE, &start, 3, 1);
    EXPECT_EQ(b->ThumbStart()->Width(), 16);
    EXPECT_EQ(b->ThumbStart()->Height(), 7);
    RoundPicture3(&start);
    EXPECT_TRUE(SamePixels(b->ThumbStart(), &start));
    // 188 pixels of track, 10 %: an 18-pixel thumb that moves down.
    EXPECT_EQ(b->Track()->Slider()->Height(), 18);
    EXPECT_EQ(b->Track()->Slider()->Width(), 16);
    b->SetPosition(100);
    EXPECT_EQ(b->Track()->Slider()->Top(), 188 - 18);
    // A line button too long for the space between the buttons is refused.
    b->SetLineButton(189);
    EXPECT_EQ(b->LineButton(), 0);
    b->SetLineButton(100);
    EXPECT_EQ(b->Track()->Slider()->Height(), 100);
}

// ---------------------------------------------------------------------------------------------
// Line buttons

TEST_F(KivScrollBar, HoldingALineButtonStepsBySmallChangeEvery100ms)
{
    auto* b = NewBar(200);
    b->SetSmallChange(5);
    b->SetPosition(50);
    struct Case {
        TkivImageButton* button;
        int sign;
    };
    for (const Case& c : {Case{b->IncButton(), +1}, Case{b->DecButton(), -1}}) {
        SCOPED_TRACE(c.sign > 0 ? "increase" : "decrease");
        QWidget* w = c.button->Widget();
        // A short press moves nothing.
        b->SetPosition(50);
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
        Pump(std::chrono::milliseconds(40));
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
        Pump(std::chrono::milliseconds(200));
        EXPECT_EQ(b->Position(), 50);
        // Held: the first step after 100 ms, then one every 100 ms.
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
        Pump(std::chrono::milliseconds(60));
        EXPECT_EQ(b->Position(), 50);
        ASSERT_TRUE(testsupport::WaitFor([&] { return b->Position() != 50; }));
        EXPECT_EQ(b->Position(), 50 + c.sign * 5);
        Pump(std::chrono::milliseconds(330));
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
        const int moved = (b->Position() - 50) * c.sign;
        EXPECT_EQ(moved % 5, 0) << "steps of SmallChange";
        EXPECT_GE(moved, 10);
        EXPECT_LE(moved, 25);
        const int at = b->Position();
        Pump(std::chrono::milliseconds(250));
        EXPECT_EQ(b->Position(), at) << "the release ends the steps";
    }
    // SmallChange holds 1 .. 32767.
    for (int v : {0, -4, 40000})
        b->SetSmallChange(v);
    EXPECT_EQ(b->SmallChange(), 32767);
    b->SetSmallChange(-4);
    EXPECT_EQ(b->SmallChange(), 1);
}

TEST_F(KivScrollBar, OnChangeComesFromTheTrack)
{
    auto* b = NewBar(200);
    std::vector<TObject*> senders;
    b->OnChange = [&](TObject* s) { senders.push_back(s); };
    b->SetPosition(10);
    b->SetPosition(10);  // the same value: not forwarded
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], b->Track());
    EXPECT_NE(senders[0], b);
    EXPECT_EQ(b->GetLastChange(), 10);

    // By name, as a stored form sets it.
    int named = 0;
    EXPECT_TRUE(b->HasEvent(QStringLiteral("OnChange")));
    EXPECT_TRUE(b->SetEventByName(QStringLiteral("OnChange"), std::any(TNotifyEvent([&](TObject* s) {
                                      EXPECT_EQ(s, b->Track());
                                      ++named;
                                  }))));
    b->SetPosition(20);
    EXPECT_EQ(named, 1);

    b->SetSliderVisible(false);
    EXPECT_FALSE(b->GetSliderVisible());
    EXPECT_FALSE(b->Track()->Slider()->Visible());
}

// ---------------------------------------------------------------------------------------------
// Sample skin

TEST_F(KivScrollBar, SampleSkinThumbKeepsItsEndsAndCentresItsGrip)
{
    auto* b = NewBar(200, Protein);
    b->SetFileTheme(skin);
    b->SetUIStyle(FromThemeFile);
    EXPECT_EQ(b->Color(), skin->GetColor(SKIN2_SCROLLBARCOLOR));
    // The skin's thumb picture, turned a quarter and cut into three.
    TBitmap turned;
    skin->GetBitmap2(SKIN2_SCROLLBAR, &turned, 0, 0);
    ASSERT_FALSE(turned.Empty());
    RoundPicture(&turned);
    TBitmap start, grip, end;
    SpitBitmap(&turned, &start, 3, 1);
    SpitBitmap(&turned, &grip, 3, 2);
    SpitBitmap(&turned, &end, 3, 3);
    EXPECT_TRUE(SamePixels(b->ThumbStart(), &start));
    EXPECT_TRUE(SamePixels(b->ThumbMiddle(), &grip));
    EXPECT_TRUE(SamePixels(b->ThumbEnd(), &end));
    const int gw = grip.Width(), H = start.Height();
    const int trackLength = b->Track()->Width();

    // Long thumbs: the grip unscaled in the middle, the first and the last three columns kept.
    for (int page : {50, 100, 30}) {
        SCOPED_TRACE(page);
        b->SetPageSize(page);
        const TBitmap* thumb = Thumb(b);
        ASSERT_TRUE(thumb);
        const int W = trackLength * page / 100;
        ASSERT_EQ(thumb->Width(), W);
        ASSERT_EQ(thumb->Height(), H);
        ASSERT_GE(W - 6, gw);
        const int x = (W - 6 - gw) / 2 + 3;
        for (int y = 0; y < H; ++y) {
            for (int c = 0; c < 3; ++c) {
                ASSERT_EQ(Hex(Px(thumb, c, y)), Hex(Px(&start, c, y))) << "start column " << c << " row " << y;
                ASSERT_EQ(Hex(Px(thumb, W - 3 + c, y)), Hex(Px(&end, end.Width() - 3 + c, y)))
                    << "end column " << c << " row " << y;
            }
            for (int c = 0; c < gw; ++c)
                ASSERT_EQ(Hex(Px(thumb, x + c, y)), Hex(Px(&grip, c, y))) << "grip column " << c << " row " << y;
        }
        // And on the screen, at the thumb's place in the track.
        b->SetPosition(0);
        const QImage img = Render(b);
        const int left = b->Track()->Left();
        ExpectPixels(img, {{left, 0, Px(thumb, 0, 0)},
                           {left + x + gw / 2, H / 2, Px(thumb, x + gw / 2, H / 2)},
                           {left + W - 1, H - 1, Px(thumb, W - 1, H - 1)}});
    }
}
