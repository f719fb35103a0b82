// Kivtrackbar. Position and slider placement both ways along both axes, Min/Max/Position kept in
// order, dragging and paging with real pointer input (the 100 ms paging timer, three pages a tick
// across and one down, never past the pointer), the keyboard, tick marks by Frequency, the groove
// and slider pictures of every look, MacOS turning the bar transparent, and the scroll track that
// keeps its outside pictures and never shows the focus.
#include "ButtonKit.h"
#include "StyleProtocolTest.h"
#include "skin/controls/Kivtrackbar.h"
#include "skin/theme/Kivpublic.h"

#include <QCursor>
#include <QElapsedTimer>

using namespace skintest;

namespace skintest {
// The scroll track has no picture of its own until its scroll bar gives it one: 0 pixels high.
template <>
struct StyleProtocolTraits<TkivScrollTrackBar> {
    static constexpr bool UIStyleReadsBack = true;
    static constexpr bool AlwaysRenders = false;
};
}  // namespace skintest

using TrackTypes = ::testing::Types<TkivTrackBar, TkivScrollTrackBar>;
// Every StyleProtocol test runs once for each of the two classes. The scroll track answers
// differently because of the traits specialised above.
INSTANTIATE_TYPED_TEST_SUITE_P(TrackBars, StyleProtocol, TrackTypes);

namespace {

using testsupport::Pump;
using testsupport::WaitFor;

// Builds track bars and records, in order, every position that OnChange reports. It also converts
// (along, across) pairs into points, so one table of cases can serve both orientations.
class KivTrackBar : public ButtonTest {
protected:
    // A DeepBlue track bar: slider 11 x 20 across, 18 x 11 down.
    TkivTrackBar* NewTrack(int length = 150, TkivProgressBarOrientation o = kivHorizontal)
    {
        auto* t = new TkivTrackBar(form);
        t->SetParent(form);
        t->SetOrientation(o);
        // The given length lies along the axis. The thickness is 20 across and 18 down, matching
        // the DeepBlue slider's size in each direction.
        if (o == kivHorizontal)
            t->SetBounds(20, 20, length, 20);
        else
            t->SetBounds(20, 20, 18, length);
        // Each new bar starts with an empty record, so a test sees only the changes of the bar it
        // just made.
        changes.clear();
        // Each handler checks that the sender is this bar and stores the position as read during
        // the event. The test can then compare the whole sequence, including values the control
        // only passed through.
        t->OnChange = [this, t](TObject* s) {
            EXPECT_EQ(s, t);
            changes.push_back(t->Position());
        };
        return t;
    }
    // Returns the slider's leading edge: Left for a horizontal bar, Top for a vertical one. This
    // is the value the placement and drag cases compare.
    static int SliderAlong(TkivTrackBar* t)
    {
        return t->Orientation() == kivHorizontal ? t->Slider()->Left() : t->Slider()->Top();
    }
    // Example: Along(t, 84, 4) is (84, 4) on a horizontal bar and (4, 84) on a vertical one.
    static QPoint Along(TkivTrackBar* t, int a, int across)
    {
        return t->Orientation() == kivHorizontal ? QPoint(a, across) : QPoint(across, a);
    }
    // Holds the pointer at a point of the track bar and presses there.
    static void PressOnGroove(TkivTrackBar* t, QPoint p)
    {
        // QTest::mousePress sends only an event and does not move the real cursor. The cursor is
        // therefore put on the same point first, and the move is let through before the press.
        QCursor::setPos(t->Widget()->mapToGlobal(p));
        QCoreApplication::processEvents();
        QTest::mousePress(t->Widget(), Qt::LeftButton, Qt::NoModifier, p);
    }
    // Positions reported by OnChange since the last NewTrack or explicit clear, oldest first.
    std::vector<int> changes;
};

// Reads one pixel of a bitmap, through its QImage, as a TColor.
TColor Px(const TBitmap* b, int x, int y) { return QRgbToColor(b->Image().pixel(x, y)); }

// The columns (horizontal) or rows (vertical) in which the tick band is black.
std::vector<int> TickColumns(const QImage& img, bool horizontal)
{
    std::vector<int> at;
    if (horizontal) {
        for (int x = 0; x < img.width(); ++x) {
            bool all = true;
            // A column counts only if its bottom three rows are all black; a grey background and a
            // hidden slider leave only tick marks that black.
            for (int y = img.height() - 3; y < img.height(); ++y)
                all = all && PixelAt(img, x, y) == clBlack;
            if (all)
                at.push_back(x);
        }
    } else {
        for (int y = 0; y < img.height(); ++y) {
            bool all = true;
            // A row counts only if its three outer columns on both sides are all black. A vertical
            // bar is therefore read as having its ticks on both edges.
            for (int x : {0, 1, 2, img.width() - 3, img.width() - 2, img.width() - 1})
                all = all && PixelAt(img, x, y) == clBlack;
            if (all)
                at.push_back(y);
        }
    }
    // The scan runs in increasing order, so the result compares directly with the sorted expected
    // lists.
    return at;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Values and placement

TEST_F(KivTrackBar, DefaultsAndSizeFollowThePictures)
{
    auto* t = NewTrack();
    EXPECT_EQ(t->Min(), 0);
    EXPECT_EQ(t->Max(), 10);
    EXPECT_EQ(t->Position(), 0);
    EXPECT_EQ(t->PageSize(), 2);
    EXPECT_EQ(t->LineSize(), 1);
    EXPECT_EQ(t->Frequency(), 1);
    EXPECT_TRUE(t->ShowTick());
    EXPECT_TRUE(t->TabStop());
    EXPECT_TRUE(t->ParentColor());
    EXPECT_EQ(t->Color(), form->Color());
    // The height is the taller of the 4-pixel groove and the 20-pixel slider.
    t->SetHeight(60);
    // The requested 60 is overridden; with a 4-pixel groove and a 20-pixel slider the bar takes
    // the larger value.
    EXPECT_EQ(t->Height(), 20);
    EXPECT_EQ(t->Slider()->Width(), 11);
    EXPECT_EQ(t->Slider()->Height(), 20);
    EXPECT_EQ(t->GroovePicture()->Width(), 150);
    EXPECT_EQ(t->GroovePicture()->Height(), 4);

    // The same checks with the axes swapped: width snaps to 18, and the groove picture is 4 wide
    // and as long as the bar.
    auto* v = NewTrack(150, kivVertical);
    v->SetWidth(60);
    EXPECT_EQ(v->Width(), 18);
    EXPECT_EQ(v->Slider()->Width(), 18);
    EXPECT_EQ(v->Slider()->Height(), 11);
    EXPECT_EQ(v->GroovePicture()->Width(), 4) << "the groove is turned upright";
    EXPECT_EQ(v->GroovePicture()->Height(), 150);
}

TEST_F(KivTrackBar, PositionPlacesTheSliderAlongEitherAxis)
{
    // `along` is the slider's expected leading edge. It equals 139 * (position - min) div (max -
    // min), truncated. For example, 5 of 0..10 gives 695 div 10 = 69, 3 gives 41 and 7 gives 97.
    struct Case {
        int min, max, position;
        int along;
    };
    // 150 pixels, an 11-pixel slider: 139 pixels of travel.
    const Case cases[] = {
        {0, 10, 0, 0},     {0, 10, 5, 69},    {0, 10, 10, 139},  {0, 10, 3, 41},   {0, 10, 7, 97},
        {-5, 5, 0, 69},    {0, 0, 0, 0},      {100, 200, 150, 69}, {0, 100000000, 50000000, 69},
        {0, 2000000000, 2000000000, 139},
    };
    for (TkivProgressBarOrientation o : {kivHorizontal, kivVertical}) {
        auto* t = NewTrack(150, o);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (o == kivHorizontal ? "across " : "down ") << c.min << ".." << c.max
                                            << " at " << c.position);
            // Max is set both before and after Min. If the new Max lies below the old Min, the
            // first call is clamped, Min then drops, and the second call takes effect.
            t->SetMax(c.max);
            t->SetMin(c.min);
            t->SetMax(c.max);
            t->SetPosition(c.position);
            // The 0..100000000 case needs 139 * 50000000 in a wider type than int, since the
            // product overflows 32 bits. The 0..0 case must place the slider at 0 without dividing
            // by the empty range.
            EXPECT_EQ(SliderAlong(t), c.along);
            // Across the axis the slider is centred (it is as thick as the bar here).
            EXPECT_EQ(o == kivHorizontal ? t->Slider()->Top() : t->Slider()->Left(), 0);
        }
        // Each orientation gets a fresh bar, so no state carries over from the horizontal run.
        delete t;
    }
}

TEST_F(KivTrackBar, MinMaxAndPositionStayInOrderAndOnChangeFiresOnRealChangesOnly)
{
    auto* t = NewTrack();
    t->SetPosition(4);
    EXPECT_EQ(changes, std::vector<int>{4});
    // GetLastChange is the signed step of the last change: 4 - 0 here, and 0 - 4 = -4 after Max is
    // lowered below.
    EXPECT_EQ(t->GetLastChange(), 4);

    t->SetMax(-5);  // not below Min: Max 0, Position lowered
    EXPECT_EQ(t->Max(), 0);
    EXPECT_EQ(t->Position(), 0);
    EXPECT_EQ(t->GetLastChange(), -4);
    t->SetMax(10);
    // With Max 10, a Min of 20 is held at 10, and Position rises from 0 to 10 with one OnChange.
    t->SetMin(20);  // not above Max
    EXPECT_EQ(t->Min(), 10);
    EXPECT_EQ(t->Position(), 10);
    t->SetMin(0);
    for (int v : {-3, 12}) {
        t->SetPosition(v);
        EXPECT_EQ(t->Position(), std::clamp(v, 0, 10));
    }
    // Trace: 4 (set), 0 (Max lowered), 10 (Min raised), 0 (-3 clamped), 10 (12 clamped). SetMin(0)
    // itself leaves Position at 10 and fires nothing.
    const std::vector<int> expected = {4, 0, 10, 0, 10};
    EXPECT_EQ(changes, expected);

    // The present value again: no OnChange, but the slider goes back to its place.
    t->Slider()->SetLeft(33);
    t->SetPosition(10);
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(t->Slider()->Left(), 139);

    // PageSize and LineSize only within 0 .. Max.
    struct Size {
        int value, stored;
    };
    // With Max 10: 5 is kept, -1 and 11 are refused so 5 stays, and 10 and 0 are taken. Both
    // bounds are inclusive.
    for (const Size& s : {Size{5, 5}, Size{-1, 5}, Size{11, 5}, Size{10, 10}, Size{0, 0}}) {
        t->SetPageSize(s.value);
        t->SetLineSize(s.value);
        EXPECT_EQ(t->PageSize(), s.stored) << s.value;
        EXPECT_EQ(t->LineSize(), s.stored) << s.value;
    }
}

// ---------------------------------------------------------------------------------------------
// Pointer

TEST_F(KivTrackBar, DraggingTheSliderFollowsThePointerWithItsGrabOffset)
{
    auto* t = NewTrack();
    int downs = 0, ups = 0;
    QPoint downAt;
    t->OnMouseDown = [&](TObject* s, TMouseButton, TShiftState, int x, int y) {
        EXPECT_EQ(s, t);
        ++downs;
        downAt = QPoint(x, y);
    };
    t->OnMouseUp = [&](TObject* s, TMouseButton, TShiftState, int, int) {
        EXPECT_EQ(s, t);
        ++ups;
    };
    QWidget* slider = t->Slider()->Widget();
    ASSERT_TRUE(slider);
    // The slider sits at Left 0, so the press at x 3 inside it makes the grab offset 3. That
    // offset is subtracted from every later pointer x.
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(3, 5));
    EXPECT_TRUE(t->Dragging());
    EXPECT_EQ(t->GrabOffset(), 3);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(downAt, QPoint(3, 5)) << "OnMouseDown in the track bar's coordinates";
    EXPECT_TRUE(t->Focused());
    EXPECT_FALSE(t->Paging()) << "a press on the slider does not page";

    // The slider keeps the pointer while the button is held; its left edge goes to x = 100:
    // round(100 * 10 / 139) = 7, and the slider to 139 * 7 div 10 = 97.
    QTest::mouseMove(slider, QPoint(103 - t->Slider()->Left(), 5));
    EXPECT_EQ(t->Position(), 7);
    EXPECT_EQ(t->Slider()->Left(), 97);
    EXPECT_EQ(t->GetLastChange(), 7);
    // Beyond the ends the value is held at them.
    QTest::mouseMove(slider, QPoint(400 - t->Slider()->Left(), 5));
    EXPECT_EQ(t->Position(), 10);
    // The pointer is also 40 pixels below a 20-pixel bar. While dragging, only the along
    // coordinate counts.
    QTest::mouseMove(slider, QPoint(-60 - t->Slider()->Left(), 40));
    EXPECT_EQ(t->Position(), 0);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(-60 - t->Slider()->Left(), 40));
    EXPECT_FALSE(t->Dragging());
    EXPECT_EQ(ups, 1) << "the release fires the track bar's OnMouseUp once";
    // Three changes: the move to 100, the move far right clamped to 10, and the move far left
    // clamped to 0.
    EXPECT_EQ(changes, (std::vector<int>{7, 10, 0}));

    // Moves after the release leave the position alone.
    QTest::mouseMove(t->Widget(), QPoint(120, 5));
    EXPECT_EQ(t->Position(), 0);
}

TEST_F(KivTrackBar, PointerValuesRoundToTheNearestWithTiesToEven)
{
    // 31 pixels with an 11-pixel slider: 20 pixels for 0 .. 10, half a value per pixel.
    struct Case {
        int pointer, value;
    };
    // The value is round(pointer * 10 / 20), with ties to the even value. For example, 1 gives 0.5
    // → 0, 3 gives 1.5 → 2, 5 gives 2.5 → 2, 7 gives 3.5 → 4, 9 gives 4.5 → 4 and 11 gives 5.5 →
    // 6.
    const Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {5, 2}, {7, 4}, {9, 4}, {11, 6}, {19, 10}, {20, 10}};
    for (TkivProgressBarOrientation o : {kivHorizontal, kivVertical}) {
        auto* t = NewTrack(31, o);
        QWidget* slider = t->Slider()->Widget();
        // Grabbed at its very edge (QTest reads a null point as the centre: one pixel across).
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, Along(t, 0, 1));
        ASSERT_EQ(t->GrabOffset(), 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (o == kivHorizontal ? "across, " : "down, ") << c.pointer);
            // QTest coordinates are relative to the slider widget, which moves with each step. The
            // slider's current top-left is subtracted so that the pointer lands at bar position
            // c.pointer.
            const QPoint at = Along(t, c.pointer, 1) - QPoint(t->Slider()->Left(), t->Slider()->Top());
            QTest::mouseMove(slider, at);
            EXPECT_EQ(t->Position(), c.value);
        }
        QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, Along(t, 0, 1));
        delete t;
    }
}

TEST_F(KivTrackBar, HoldingThePointerOnTheGroovePagesTowardItButNeverPast)
{
    struct Case {
        TkivProgressBarOrientation orientation;
        int start, pointer;       // pointer along the axis
        std::vector<int> steps;   // positions: at the press, then after each tick
    };
    // 150 pixels, 0 .. 100, PageSize 5. The pointer at 84 stands for round(84 * 100 / 139) = 60;
    // at 20 for round(20 * 100 / 139) = 14.
    const Case cases[] = {
        {kivHorizontal, 0, 84, {5, 20, 35, 50, 60}},
        {kivVertical, 0, 84, {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60}},
        {kivHorizontal, 90, 20, {85, 70, 55, 40, 25, 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.orientation == kivHorizontal ? "across " : "down ") << c.start << " to "
                                        << c.pointer);
        auto* t = NewTrack(150, c.orientation);
        t->SetMax(100);
        t->SetPageSize(5);
        t->SetPosition(c.start);
        changes.clear();
        PressOnGroove(t, Along(t, c.pointer, 4));
        EXPECT_TRUE(t->Paging());
        EXPECT_TRUE(t->Focused());
        // The press itself moves one page at once; the timer adds the rest.
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0], c.steps[0]) << "one page at once";
        // At 50 ms the 100 ms timer has not yet fired, so only the first step is recorded.
        Pump(std::chrono::milliseconds(50));
        EXPECT_EQ(changes.size(), 1u) << "the next step waits for the 100 ms timer";
        ASSERT_TRUE(WaitFor([&] { return changes.size() >= c.steps.size(); }, std::chrono::seconds(10)));
        // After every step has arrived, a further 250 ms gives at least two more ticks. Those
        // ticks must add nothing once the slider has reached the pointer.
        Pump(std::chrono::milliseconds(250));
        EXPECT_EQ(changes, c.steps) << "the last steps stop at the pointer";
        EXPECT_TRUE(t->Paging()) << "still held";
        QTest::mouseRelease(t->Widget(), Qt::LeftButton, Qt::NoModifier, Along(t, c.pointer, 4));
        EXPECT_FALSE(t->Paging());
        delete t;
    }
}

TEST_F(KivTrackBar, PagingStopsWhenThePointerLeavesTheControl)
{
    auto* t = NewTrack();
    t->SetMax(100);
    t->SetPageSize(5);
    PressOnGroove(t, QPoint(140, 4));
    ASSERT_TRUE(t->Paging());
    // At y 60 the pointer is outside the 20-pixel bar, so paging ends while the button is still
    // held.
    QTest::mouseMove(t->Widget(), QPoint(140, 60));
    EXPECT_FALSE(t->Paging());
    const int at = t->Position();
    // 250 ms spans more than two timer periods, and the position must not move during them.
    Pump(std::chrono::milliseconds(250));
    EXPECT_EQ(t->Position(), at);
    QTest::mouseRelease(t->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(140, 60));
}

// ---------------------------------------------------------------------------------------------
// Keyboard

TEST_F(KivTrackBar, KeysStepByLinePageOrToTheEnds)
{
    struct Case {
        Qt::Key key;
        int start, expected;
    };
    // PageSize 3, LineSize 2, 0 .. 20.
    const Case cases[] = {
        {Qt::Key_PageUp, 10, 7},  {Qt::Key_PageDown, 10, 13}, {Qt::Key_End, 10, 20},   {Qt::Key_Home, 10, 0},
        {Qt::Key_Left, 10, 8},    {Qt::Key_Up, 10, 8},        {Qt::Key_Right, 10, 12}, {Qt::Key_Down, 10, 12},
        {Qt::Key_PageUp, 1, 0},   {Qt::Key_Right, 19, 20},    {Qt::Key_A, 10, 10},     {Qt::Key_Space, 10, 10},
    };
    auto* t = NewTrack();
    // A second focusable bar gives the arrow keys somewhere to move focus if the track bar did not
    // handle them itself.
    auto* other = Place<TkivTrackBar>(20, 100, 150, 20);
    t->SetMax(20);
    t->SetPageSize(3);
    t->SetLineSize(2);
    Focus(t);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << int(c.key) << " from " << c.start);
        t->SetPosition(c.start);
        QTest::keyClick(t->Widget(), c.key);
        EXPECT_EQ(t->Position(), c.expected);
        EXPECT_TRUE(t->Focused()) << "the arrow keys are the track bar's, not the dialog's";
    }
    EXPECT_FALSE(other->Focused());
}

// ---------------------------------------------------------------------------------------------
// Ticks

TEST_F(KivTrackBar, TicksMarkEveryFrequencyValueAndTheEnds)
{
    struct Case {
        int min, max, frequency;
        // For example, 0..10 every 3 marks 0, 3, 6 and 9 at 5, 46, 88 and 130, plus the end 10 at
        // 144. -10..10 every 5 gives 39, 74 and 109 inside the ends. Frequency 0, or one at or
        // beyond the range, leaves only the ends, and 5..5 draws none.
        std::vector<int> at;  // 139 * (v - Min) div (Max - Min) + 5
    };
    const Case cases[] = {
        {0, 10, 3, {5, 46, 88, 130, 144}},
        {0, 10, 0, {5, 144}},
        {0, 10, 1, {5, 18, 32, 46, 60, 74, 88, 102, 116, 130, 144}},
        {0, 10, 4, {5, 60, 116, 144}},
        {0, 10, 10, {5, 144}},
        {0, 10, 25, {5, 144}},
        {-10, 10, 5, {5, 39, 74, 109, 144}},
        {5, 5, 1, {}},
    };
    for (TkivProgressBarOrientation o : {kivHorizontal, kivVertical}) {
        auto* t = NewTrack(150, o);
        // The slider is hidden and the colour set to grey, so only tick marks are black in the
        // band.
        t->Slider()->Hide();
        t->SetColor(TColor(0x00D0D0D0));
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (o == kivHorizontal ? "across " : "down ") << c.min << ".." << c.max
                                            << " every " << c.frequency);
            // Min is first pushed to -1000, so the following SetMax is never clamped by the
            // previous case's Min.
            t->SetMin(-1000);
            t->SetMax(c.max);
            t->SetMin(c.min);
            t->SetFrequency(c.frequency);
            EXPECT_EQ(TickColumns(Render(t), o == kivHorizontal), c.at);
        }
        t->SetMin(0);
        t->SetMax(10);
        t->SetShowTick(false);
        EXPECT_TRUE(TickColumns(Render(t), o == kivHorizontal).empty());
        delete t;
    }
}

TEST_F(KivTrackBar, AHugeRangeTicksEveryColumnWithoutWalkingEveryValue)
{
    auto* t = NewTrack();
    t->Slider()->Hide();
    t->SetColor(TColor(0x00D0D0D0));
    // There are far more values than the 140 columns between 5 and 144. Every column must be
    // ticked, and the render must finish within 2 s.
    t->SetMax(2000000000);
    QElapsedTimer clock;
    clock.start();
    const QImage img = Render(t);
    EXPECT_LT(clock.elapsed(), 2000);
    std::vector<int> every;
    for (int x = 5; x <= 144; ++x)
        every.push_back(x);
    EXPECT_EQ(TickColumns(img, true), every);
}

// ---------------------------------------------------------------------------------------------
// Pictures and looks

TEST_F(KivTrackBar, EveryLookDrawsItsGrooveEndsAndSlider)
{
    for (const TLook& look : Looks()) {
        SCOPED_TRACE(look.name);
        auto* t = NewTrack();
        ApplyLook(t, look);
        t->SetShowTick(false);
        t->SetTransparent(false);
        t->SetPosition(5);
        TBitmap bar, slider;
        // The fuchsia defaults are compared only for a skin; for built-in looks, the shown slider
        // must equal its picture exactly.
        TColor trans = clFuchsia, fill = clFuchsia;
        if (look.Skin()) {
            skin->GetBitmap2(SKIN2_TRACKBAR, &bar, 0, 0);
            skin->GetBitmap2(SKIN2_TRACKBARSLIDER, &slider, 0, 0);
            trans = skin->GetColor(SKIN2_TRANSCOLOR);
            fill = skin->GetColor(SKIN2_FORMCOLOR);
        } else {
            GetInsideThemeBitmap(look.style, KIV_THEME_TRACKBAR_BAR_IMAGE, &bar, 0, 0);
            GetInsideThemeBitmap(look.style, KIV_THEME_TRACKBAR_SLIDER_IMAGE, &slider, 0, 0);
        }
        ASSERT_FALSE(bar.Empty());
        ASSERT_FALSE(slider.Empty());
        EXPECT_EQ(t->Height(), std::max(bar.Height(), slider.Height()));
        EXPECT_EQ(t->Slider()->Width(), slider.Width());

        // The slider's picture: the skin's transparent colour turned into its form colour.
        const TBitmap* shown = dynamic_cast<TBitmap*>(t->SliderImage()->Graphic());
        ASSERT_TRUE(shown);
        for (int y = 0; y < slider.Height(); ++y)
            for (int x = 0; x < slider.Width(); ++x) {
                const TColor src = Px(&slider, x, y);
                const TColor want = look.Skin() && src == trans ? fill : src;
                ASSERT_EQ(Hex(Px(shown, x, y)), Hex(want)) << x << ", " << y;
            }

        // The groove's two ends unscaled at the control's ends, $FF00FF showing Color.
        const QImage img = Render(t);
        // The outer thirds of the groove picture are its ends. `top` centres the groove across the
        // bar; for example, a 4-high groove in 20 gives 8.
        const int fw = bar.Width() / 3, top = (t->Height() - bar.Height()) / 2;
        const TColor back = ColorToRGB(t->Color());
        std::vector<TPixel> px;
        for (int y = 0; y < bar.Height(); ++y)
            for (int d = 0; d < fw; ++d) {
                TColor l = Px(&bar, d, y), r = Px(&bar, bar.Width() - 1 - d, y);
                px.push_back({d, top + y, l == clFuchsia ? back : l});
                // The right end is mirrored from the last picture column: column d from the right
                // lies at 149 - d on the 150-wide bar.
                px.push_back({149 - d, top + y, r == clFuchsia ? back : r});
            }
        ExpectPixels(img, px);
        delete t;
    }
}

TEST_F(KivTrackBar, MacOSMakesTheTrackBarTransparent)
{
    for (TkivUIStyle s : BuiltInStyles()) {
        auto* t = NewTrack();
        t->SetUIStyle(s);
        // Only the MacOS look turns Transparent on; every other built-in style leaves it off.
        EXPECT_EQ(t->Transparent(), s == MacOS) << StyleName(s);
        if (s == MacOS) {
            // Over the form: the form's colour shows around the groove.
            t->SetShowTick(false);
            // Row 0 lies above the groove, so a transparent bar shows the form's colour there.
            EXPECT_EQ(PixelAt(Render(t), 30, 0), ColorToRGB(form->Color()));
        }
        delete t;
    }
}

TEST_F(KivTrackBar, TheFocusedTrackBarShowsAFocusRectangleTheScrollTrackNever)
{
    auto* t = NewTrack();
    t->SetShowTick(false);
    // Position 10 puts the slider at the far end, so column 0 shows only the background and any
    // rectangle.
    t->SetPosition(10);
    const QImage before = Render(t);
    Focus(t);
    const QImage focused = Render(t);
    EXPECT_NE(focused.copy(0, 0, 150, 1), before.copy(0, 0, 150, 1)) << "a dotted rectangle around the control";
    EXPECT_NE(focused.copy(0, 0, 1, 20), before.copy(0, 0, 1, 20));
    EXPECT_EQ(focused.copy(1, 5, 148, 10), before.copy(1, 5, 148, 10)) << "nothing inside changes";

    auto* s = new TkivScrollTrackBar(form);
    s->SetParent(form);
    s->SetBounds(20, 100, 150, 20);
    EXPECT_FALSE(s->TabStop());
    EXPECT_FALSE(s->Slider()->TabStop());
    TBitmap thumb(30, 12);
    thumb.Canvas()->Brush()->SetColor(TColor(0x3070B0));
    thumb.Canvas()->FillRect(Rect(0, 0, 30, 12));
    TPicture p;
    p.SetBitmap(&thumb);
    s->SetSliderImage(&p);
    // The slider size is taken from the picture just given, making the bar 12 high.
    s->UpdateSliderSize();
    ASSERT_EQ(s->Height(), 12);
    // A press on its groove pages but keeps the focus where it was.
    PressOnGroove(s, QPoint(140, 5));
    QTest::mouseRelease(s->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(140, 5));
    EXPECT_EQ(s->Position(), 2);
    EXPECT_TRUE(t->Focused());
    EXPECT_FALSE(s->Focused());
    // Even given the focus it draws no rectangle.
    const QImage plain = Render(s);
    s->SetFocus();
    QCoreApplication::processEvents();
    // After SetFocus, the scroll track renders exactly as before.
    EXPECT_EQ(Render(s), plain);
}

TEST_F(KivTrackBar, TheScrollTrackIgnoresTheStyleForItsPictures)
{
    auto* s = new TkivScrollTrackBar(form);
    s->SetParent(form);
    s->SetBounds(20, 100, 150, 20);
    // A new scroll track has neither a groove nor a slider picture.
    EXPECT_TRUE(s->BarImage()->Graphic() == nullptr);
    EXPECT_TRUE(s->SliderImage()->Graphic() == nullptr);
    TBitmap thumb(30, 12);
    thumb.Canvas()->Brush()->SetColor(TColor(0x3070B0));
    thumb.Canvas()->FillRect(Rect(0, 0, 30, 12));
    TPicture p;
    p.SetBitmap(&thumb);
    s->SetSliderImage(&p);
    s->UpdateSliderSize();
    EXPECT_EQ(s->Slider()->Width(), 30);
    EXPECT_EQ(s->Height(), 12) << "as thick as its slider";
    // Changing the style replaces neither picture; the 30-pixel slider stays.
    for (TkivUIStyle st : BuiltInStyles()) {
        s->SetUIStyle(st);
        EXPECT_TRUE(s->BarImage()->Graphic() == nullptr);
        EXPECT_EQ(s->SliderImage()->Width(), 30);
    }
    s->SetPosition(10);
    // At Max the slider sits at 150 - 30 = 120.
    EXPECT_EQ(s->Slider()->Left(), 120);
    // Column 135 lies inside the slider (120..149), so the thumb colour shows there unchanged.
    EXPECT_EQ(PixelAt(Render(s), 135, 6), TColor(0x3070B0)) << "an opaque slider";
    s->SetSliderVisible(false);
    EXPECT_FALSE(s->GetSliderVisible());
}
