#pragma once
// The metafile picture: a Windows metafile (WMF, placeable or plain, drawn by libwmf) or an enhanced metafile
// (EMF, turned into SVG by libemf2svg and drawn by Qt SVG), drawn at screen resolution (96 dots per inch).

#include <QByteArray>
#include <QImage>

namespace vcl {

// The picture the bytes hold, and in `enhanced` whether it was an EMF; a null image when they hold no metafile,
// a damaged one, or one too large to draw (over 10000 pixels a side, or a Windows metafile whose drawing would
// take more than about a second).
QImage MetafileImage(const QByteArray& bytes, bool* enhanced = nullptr);

} // namespace vcl
