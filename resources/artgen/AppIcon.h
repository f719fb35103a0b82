// The configurator's application icon: a radio module with a rod antenna sending waves, on a
// white tile with a graphite outline and red accents (the Protein look). Each size is drawn for
// its own pixel grid rather than scaled from a large picture, so the small ones stay sharp.
#pragma once

#include <QImage>
#include <QString>

#include <vector>

namespace artgen {

// The sizes the icon is drawn at (the desktop's icon theme directories).
const std::vector<int>& appIconSizes();

// The icon at size x size pixels, with alpha (transparent outside the tile).
QImage appIcon(int size);

// Writes rq27m-<size>.png for every size into dir.
bool writeAppIcons(const QString& dir, QString* error);

// A contact sheet of the icon: every size at its own size and enlarged four times (pixels shown
// as blocks, to judge the small ones), on white, on the Protein caption graphite and on a
// checkerboard that shows the alpha.
QImage appIconSheet();

} // namespace artgen
