#pragma once
// The pictures of the slip-paper products, drawn by the program: a sketch of
// the form as it comes (copies fanned out, the title, the ruled table, the
// total boxes, an envelope's window) with its model code. The product view
// shows them when the program folder has no picture file of a product, and
// the build writes them into the program folder as "<model code>D.png",
// where a dealer may put photographs in their place.
#include <QImage>
#include <QString>

struct PaperProduct;

// The size of every picture, in pixels.
inline constexpr int kPaperPictureWidth = 480;
inline constexpr int kPaperPictureHeight = 320;

// The picture of a product by its drawing kind ("slip3", "slip4",
// "invoice", "statement", "envelope"; any other kind draws a plain sheet).
QImage drawPaperPicture(const PaperProduct& product);
