#pragma once
// The picture that shows how many files a record has: the action's own picture with a red badge holding
// the count at its top right (the pictures are 32 pixels wide).

#include <QImage>

namespace general::ops {

// Badge width b: the count's width w in bold plus 8 when w is above 13, else 14; a red ellipse over
// x 32 - b to 32 and y 0 to 14; the white count at x = 32 - w - (b - w) / 2, y = 0. An empty picture is
// taken as a transparent one of 32 by 32.
QImage FileCountBadge(const QImage& picture, int count);

} // namespace general::ops
