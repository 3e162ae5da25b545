#pragma once
// What a reader sees of a scene, judged from its window and the picture it draws: each visible text
// reads (4.5:1 against the pixels behind it, 3:1 for large text and for icons), no two visible texts lie on each
// other, none runs out of the window or out of the card or sheet that holds it (unless it is elided),
// and an open dialog has a field with the focus (its first, unless the dialog gives the focus to the
// field it is for, as the note dialog does to the note itself). One finding a line: the item (its object name, or
// its text, and the file that declares it), what is wrong and the figure.
//
// The rules, each for a reason a picture alone cannot give:
// - A text counts when it is shown: visible, not transparent, not empty, not behind an opaque surface
//   painted after it, and not behind an open modal popup (that text is out of use under its scrim).
// - What a scrolling view holds is cut at the view's edge, clipping or not: past it lies what the
//   reader scrolls to.
// - A disabled control's text is not held to contrast; nor is a text whose background is not one
//   colour (over a picture, a gradient or another text), where no single figure is sound; nor a text
//   behind a translucent surface, whose own colour no longer is what the reader sees; nor a text drawn
//   through a layer effect (a mask, a shader), which the checked window, rendered without a graphics
//   card, does not draw at all; nor a text over frosted glass where that window shows what the frost
//   would cover (a text or a fill outside the frost's source: the blurred source lies over it).
// - In a window whose renderer draws effects (the application's, on a graphics card), a text over
//   another text, seen through translucent surfaces or frosted glass between them, is held to contrast
//   against what lies behind it as drawn: the window drawn without it, the worst tenth of the pixels
//   behind its glyphs. Glass over content is judged as the reader sees it.
// - A text under an opaque surface painted after it is hidden: a rectangle's or a glass surface's fill,
//   or frosted glass that blurs an opaque source (it draws that source's blurred picture over the text,
//   though only with a graphics card: the checked window, rendered without one, still shows the text).
//   An opaque band across a text (a bar over a scrolled page) hides the lines under it, and only those.
// - The holder of a text is the nearest painted box around it: a rectangle with a fill or a border, or
//   the background of the control or popup it lies in; glyphs up to 3 px past its edge are within it.
// - Text that a harness of the test data draws around the views is scenery, not the views' own.

#include <QStringList>

class QQuickWindow;

namespace scenes {

QStringList checkWindow(QQuickWindow &window);

} // namespace scenes
