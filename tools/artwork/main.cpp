// kelang_artwork: draws every bundled image of the app with QPainter and
// writes them as PNG files (2x pixel density) plus an INDEX.txt.
//
//   kelang_artwork <output-dir>
//
// Every image is described in points (1 pt = 2 px). Small pictograms
// ("glyphs") are drawn on a design grid (normally 24 x 24 units) and scaled
// into the box a picture asks for; the pictures themselves are built from a
// few families (tab icons, dial keys, call-panel toggles, pill buttons,
// avatars, ...) listed in one table at the bottom of this file.

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr qreal kScale = 2.0;  // pixels per point
const QString kFontFamily = QStringLiteral("WenQuanYi Micro Hei");

// Palette
const QColor kTheme(13, 49, 95);
const QColor kAccent(239, 140, 69);
const QColor kGrey(146, 146, 146);
const QColor kSky(19, 111, 182);
const QColor kRed(226, 66, 66);
const QColor kGreen(46, 174, 92);
const QColor kKeyBorder(222, 222, 222);
const QColor kDarkText(51, 51, 51);
const QColor kWhite(Qt::white);

QColor withAlpha(QColor c, qreal a) {
    c.setAlphaF(a);
    return c;
}

// ---------------------------------------------------------------------------
// Painter helpers

void ink(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
}

void line(QPainter& p, const QColor& c, qreal width) {
    QPen pen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
}

// Subsequent fills remove what is already on the (glyph) layer.
void eraser(QPainter& p) {
    p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    ink(p, Qt::black);
}

void eraserLine(QPainter& p, qreal width) {
    p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    line(p, Qt::black, width);
}

void normal(QPainter& p) {
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

QFont font(int pixelSize, bool bold = false) {
    QFont f(kFontFamily);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

void text(QPainter& p, const QRectF& box, const QString& s, int px, const QColor& c, bool bold = false,
          Qt::Alignment align = Qt::AlignCenter) {
    p.setFont(font(px, bold));
    p.setPen(c);
    p.drawText(box, align, s);
}

// ---------------------------------------------------------------------------
// Glyphs: pictograms drawn on their own grid, in one colour

struct Glyph {
    QSizeF grid{24, 24};
    std::function<void(QPainter&, const QColor&)> paint;
};

// Draws a glyph into `box`, keeping its aspect ratio, centred. The glyph is
// rendered on a private layer first so that it may cut holes into itself.
void drawGlyph(QPainter& p, const Glyph& g, const QRectF& box, const QColor& c) {
    const qreal s = std::min(box.width() / g.grid.width(), box.height() / g.grid.height());
    const QSizeF size(g.grid.width() * s, g.grid.height() * s);
    const QRectF target(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
                        size.height());
    const qreal dev = p.deviceTransform().m11();
    QImage layer(int(std::ceil(size.width() * dev)), int(std::ceil(size.height() * dev)),
                 QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        lp.scale(layer.width() / g.grid.width(), layer.height() / g.grid.height());
        g.paint(lp, c);
    }
    p.drawImage(target, layer);
}

// A classic telephone receiver. `angle` 0 lies flat with the ear and mouth
// pieces pointing down (the "hang up" pose); -135 is the usual call pose.
Glyph handset(qreal angle) {
    return {{24, 24}, [angle](QPainter& p, const QColor& c) {
                p.translate(12, 12.6);
                p.rotate(angle);
                QPainterPath r;  // outline, clockwise from the left piece's outer foot
                r.moveTo(-10.4, 3.4);
                r.cubicTo(-10.9, 1.6, -10.8, 0.2, -10.2, -0.9);
                r.cubicTo(-7, -6.6, 7, -6.6, 10.2, -0.9);
                r.cubicTo(10.8, 0.2, 10.9, 1.6, 10.4, 3.4);
                r.cubicTo(10.1, 4.3, 6.6, 4.6, 6.1, 3.7);
                r.lineTo(5.5, 1.1);
                r.cubicTo(2.5, -2.2, -2.5, -2.2, -5.5, 1.1);
                r.lineTo(-6.1, 3.7);
                r.cubicTo(-6.6, 4.6, -10.1, 4.3, -10.4, 3.4);
                r.closeSubpath();
                p.setPen(QPen(c, 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.setBrush(c);
                p.drawPath(r);
            }};
}

const Glyph kCall = handset(-135);
const Glyph kHangUp = handset(0);

const Glyph kKeypad{{24, 24}, [](QPainter& p, const QColor& c) {
                        ink(p, c);
                        for (int row = 0; row < 3; ++row)
                            for (int col = 0; col < 3; ++col)
                                p.drawEllipse(QPointF(5 + col * 7, 3.5 + row * 6), 2.2, 2.2);
                        p.drawEllipse(QPointF(12, 21.5), 2.2, 2.2);
                    }};

const Glyph kClock{{24, 24}, [](QPainter& p, const QColor& c) {
                       line(p, c, 2.2);
                       p.drawEllipse(QPointF(12, 12), 9.6, 9.6);
                       p.drawPolyline(QPolygonF({{12, 6.2}, {12, 12.4}, {16.2, 14.8}}));
                   }};

const Glyph kPerson{{24, 24}, [](QPainter& p, const QColor& c) {
                        ink(p, c);
                        p.drawEllipse(QPointF(12, 7.4), 5, 5);
                        QPainterPath body;
                        body.moveTo(2.6, 23);
                        body.cubicTo(2.6, 16.6, 7, 13.8, 12, 13.8);
                        body.cubicTo(17, 13.8, 21.4, 16.6, 21.4, 23);
                        body.closeSubpath();
                        p.drawPath(body);
                    }};

const Glyph kPersonFemale{{24, 24}, [](QPainter& p, const QColor& c) {
                              ink(p, c);
                              QPainterPath hair;  // shoulder-length bob around the head
                              hair.moveTo(5.8, 13.4);
                              hair.cubicTo(5.2, 5.5, 7.4, 1.6, 12, 1.6);
                              hair.cubicTo(16.6, 1.6, 18.8, 5.5, 18.2, 13.4);
                              hair.closeSubpath();
                              p.drawPath(hair);
                              QPainterPath dress;
                              dress.moveTo(9.2, 14.8);
                              dress.lineTo(14.8, 14.8);
                              dress.cubicTo(18.6, 15.8, 20.8, 18.6, 21.8, 23);
                              dress.lineTo(2.2, 23);
                              dress.cubicTo(3.2, 18.6, 5.4, 15.8, 9.2, 14.8);
                              p.drawPath(dress);
                          }};

const Glyph kAddressBook{{24, 24}, [](QPainter& p, const QColor& c) {
                             line(p, c, 2);
                             p.drawRoundedRect(QRectF(4, 2, 15, 20), 2.4, 2.4);
                             ink(p, c);
                             for (qreal y : {5.5, 10.5, 15.5}) p.drawRoundedRect(QRectF(19.6, y, 2.6, 3), 0.8, 0.8);
                             p.drawEllipse(QPointF(11.5, 9.4), 2.8, 2.8);
                             QPainterPath body;
                             body.moveTo(6.8, 18.2);
                             body.cubicTo(6.8, 15, 9, 13.4, 11.5, 13.4);
                             body.cubicTo(14, 13.4, 16.2, 15, 16.2, 18.2);
                             body.closeSubpath();
                             p.drawPath(body);
                         }};

// Department: a small organisation chart.
const Glyph kDepartment{{24, 18}, [](QPainter& p, const QColor& c) {
                            ink(p, c);
                            p.drawRoundedRect(QRectF(8, 0.5, 8, 5.5), 1.2, 1.2);
                            for (qreal x : {1.0, 8.0, 15.0}) p.drawRoundedRect(QRectF(x, 12, 8, 5.5), 1.2, 1.2);
                            line(p, c, 1.5);
                            p.drawLine(QPointF(12, 6), QPointF(12, 12));
                            p.drawPolyline(QPolygonF({{5, 12}, {5, 9}, {19, 9}, {19, 12}}));
                        }};

const Glyph kMic{{24, 24}, [](QPainter& p, const QColor& c) {
                     ink(p, c);
                     p.drawRoundedRect(QRectF(8.5, 1.8, 7, 12.6), 3.5, 3.5);
                     line(p, c, 2);
                     QPainterPath arc;
                     arc.moveTo(5, 10.5);
                     arc.cubicTo(5, 15, 8.2, 17.6, 12, 17.6);
                     arc.cubicTo(15.8, 17.6, 19, 15, 19, 10.5);
                     p.drawPath(arc);
                     p.drawLine(QPointF(12, 17.6), QPointF(12, 21.6));
                     p.drawLine(QPointF(8, 21.8), QPointF(16, 21.8));
                 }};

const Glyph kMicMuted{{24, 24}, [](QPainter& p, const QColor& c) {
                          kMic.paint(p, c);
                          eraserLine(p, 5);
                          p.drawLine(QPointF(3.5, 3), QPointF(20.5, 21));
                          normal(p);
                          line(p, c, 2);
                          p.drawLine(QPointF(3.5, 3), QPointF(20.5, 21));
                      }};

const Glyph kSpeaker{
    {24, 24}, [](QPainter& p, const QColor& c) {
        ink(p, c);
        p.drawPolygon(QPolygonF({{2, 8.6}, {6.4, 8.6}, {12, 3.6}, {12, 20.4}, {6.4, 15.4}, {2, 15.4}}));
        line(p, c, 2);
        p.drawArc(QRectF(9.5, 7.5, 9, 9), -50 * 16, 100 * 16);
        p.drawArc(QRectF(6.5, 3.5, 17, 17), -50 * 16, 100 * 16);
    }};

const Glyph kRecord{{24, 24}, [](QPainter& p, const QColor& c) {
                        line(p, c, 2);
                        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
                        ink(p, c);
                        p.drawEllipse(QPointF(12, 12), 5, 5);
                    }};

const Glyph kGear{{24, 24}, [](QPainter& p, const QColor& c) {
                      ink(p, c);
                      p.translate(12, 12);
                      for (int i = 0; i < 8; ++i) {
                          p.drawRoundedRect(QRectF(-2.2, -11, 4.4, 6), 1, 1);
                          p.rotate(45);
                      }
                      p.drawEllipse(QPointF(0, 0), 7.8, 7.8);
                      eraser(p);
                      p.drawEllipse(QPointF(0, 0), 3.2, 3.2);
                  }};

const Glyph kInfo{{24, 24}, [](QPainter& p, const QColor& c) {
                      ink(p, c);
                      p.drawEllipse(QPointF(12, 5), 2.3, 2.3);
                      p.drawRoundedRect(QRectF(10, 9.2, 4, 12.8), 1.4, 1.4);
                      p.drawRoundedRect(QRectF(7.8, 9.2, 5, 2.6), 1, 1);
                      p.drawRoundedRect(QRectF(7.8, 19.4, 8.4, 2.6), 1, 1);
                  }};

const Glyph kLock{{24, 24}, [](QPainter& p, const QColor& c) {
                      line(p, c, 2.4);
                      p.drawArc(QRectF(6.8, 2, 10.4, 12), 0, 180 * 16);
                      p.drawLine(QPointF(6.8, 8), QPointF(6.8, 11));
                      p.drawLine(QPointF(17.2, 8), QPointF(17.2, 11));
                      ink(p, c);
                      p.drawRoundedRect(QRectF(4, 10.4, 16, 12), 2.4, 2.4);
                      eraser(p);
                      p.drawEllipse(QPointF(12, 15.2), 1.8, 1.8);
                      p.drawRect(QRectF(11.2, 15.2, 1.6, 3.8));
                  }};

const Glyph kEyeOpen{{24, 16}, [](QPainter& p, const QColor& c) {
                         QPainterPath lids;
                         lids.moveTo(1.5, 8);
                         lids.cubicTo(5, 2, 19, 2, 22.5, 8);
                         lids.cubicTo(19, 14, 5, 14, 1.5, 8);
                         line(p, c, 1.9);
                         p.drawPath(lids);
                         ink(p, c);
                         p.drawEllipse(QPointF(12, 8), 3.4, 3.4);
                     }};

const Glyph kEyeClosed{{24, 16}, [](QPainter& p, const QColor& c) {
                           QPainterPath lid;
                           lid.moveTo(1.5, 5);
                           lid.cubicTo(5, 11, 19, 11, 22.5, 5);
                           line(p, c, 1.9);
                           p.drawPath(lid);
                           for (qreal x : {-7.5, -2.5, 2.5, 7.5}) {  // lashes
                               const QPointF root(12 + x, 9.6 - std::abs(x) * 0.12);
                               p.drawLine(root, root + QPointF(x * 0.22, 3.6));
                           }
                       }};

const Glyph kBackspace{{24, 24}, [](QPainter& p, const QColor& c) {
                           line(p, c, 2);
                           p.drawPolygon(QPolygonF({{8, 5}, {21, 5}, {21, 19}, {8, 19}, {1.8, 12}}));
                           p.drawLine(QPointF(11.5, 9), QPointF(17, 15));
                           p.drawLine(QPointF(17, 9), QPointF(11.5, 15));
                       }};

void plusSign(QPainter& p, const QColor& c, QPointF at, qreal arm, qreal width) {
    line(p, c, width);
    p.drawLine(at - QPointF(arm, 0), at + QPointF(arm, 0));
    p.drawLine(at - QPointF(0, arm), at + QPointF(0, arm));
}

const Glyph kPersonAdd{{24, 24}, [](QPainter& p, const QColor& c) {
                           ink(p, c);
                           p.drawEllipse(QPointF(9, 7.6), 4.4, 4.4);
                           QPainterPath body;
                           body.moveTo(0.8, 21.5);
                           body.cubicTo(0.8, 16, 4.6, 13.6, 9, 13.6);
                           body.cubicTo(13.4, 13.6, 17.2, 16, 17.2, 21.5);
                           body.closeSubpath();
                           p.drawPath(body);
                           plusSign(p, c, QPointF(19.5, 7.5), 3.4, 2.2);
                       }};

const Glyph kBookAdd{{24, 24}, [](QPainter& p, const QColor& c) {
                         kAddressBook.paint(p, c);
                         eraser(p);
                         p.drawEllipse(QPointF(18.5, 18.5), 5.5, 5.5);
                         normal(p);
                         ink(p, c);
                         p.drawEllipse(QPointF(18.5, 18.5), 4.5, 4.5);
                         eraserLine(p, 1.6);
                         p.drawLine(QPointF(16, 18.5), QPointF(21, 18.5));
                         p.drawLine(QPointF(18.5, 16), QPointF(18.5, 21));
                     }};

const Glyph kChevronDown{{24, 24}, [](QPainter& p, const QColor& c) {
                             line(p, c, 2.6);
                             p.drawPolyline(QPolygonF({{5, 8.5}, {12, 15.5}, {19, 8.5}}));
                         }};

const Glyph kCheck{{24, 24}, [](QPainter& p, const QColor& c) {
                       line(p, c, 2.8);
                       p.drawPolyline(QPolygonF({{5, 12.5}, {10, 17.5}, {19.5, 7}}));
                   }};

const Glyph kChat{{24, 24}, [](QPainter& p, const QColor& c) {
                      ink(p, c);
                      p.drawRoundedRect(QRectF(2, 3, 20, 14.5), 4, 4);
                      p.drawPolygon(QPolygonF({{6.5, 16}, {12, 16}, {5.5, 21.8}}));
                      eraser(p);
                      for (qreal x : {7.0, 12.0, 17.0}) p.drawEllipse(QPointF(x, 10.3), 1.6, 1.6);
                  }};

const Glyph kDeskPhone{{24, 24}, [](QPainter& p, const QColor& c) {
                           ink(p, c);
                           QPainterPath body;
                           body.moveTo(6, 10);
                           body.lineTo(18, 10);
                           body.lineTo(22, 22);
                           body.lineTo(2, 22);
                           body.closeSubpath();
                           p.drawPath(body);
                           QPainterPath receiver;  // lying on top of the set
                           receiver.moveTo(1.5, 8.5);
                           receiver.cubicTo(2, 2, 22, 2, 22.5, 8.5);
                           receiver.lineTo(18, 8.5);
                           receiver.lineTo(17, 6.4);
                           receiver.cubicTo(14, 5.4, 10, 5.4, 7, 6.4);
                           receiver.lineTo(6, 8.5);
                           receiver.closeSubpath();
                           p.drawPath(receiver);
                           eraser(p);
                           for (int row = 0; row < 3; ++row)
                               for (int col = 0; col < 3; ++col)
                                   p.drawEllipse(QPointF(8.5 + col * 3.5, 13 + row * 3), 1, 1);
                       }};

const Glyph kMobile{{24, 24}, [](QPainter& p, const QColor& c) {
                        ink(p, c);
                        p.drawRoundedRect(QRectF(5.5, 1, 13, 22), 2.6, 2.6);
                        eraser(p);
                        p.drawRect(QRectF(7.3, 4, 9.4, 14));
                        p.drawEllipse(QPointF(12, 20.4), 1.2, 1.2);
                    }};

const Glyph kPlay{{24, 24}, [](QPainter& p, const QColor& c) {
                      ink(p, c);
                      QPainterPath tri;
                      tri.moveTo(8, 4.5);
                      tri.lineTo(20, 12);
                      tri.lineTo(8, 19.5);
                      tri.closeSubpath();
                      p.setPen(QPen(c, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                      p.drawPath(tri);
                  }};

const Glyph kPause{{24, 24}, [](QPainter& p, const QColor& c) {
                       ink(p, c);
                       p.drawRoundedRect(QRectF(6, 4.5, 4.2, 15), 1.2, 1.2);
                       p.drawRoundedRect(QRectF(13.8, 4.5, 4.2, 15), 1.2, 1.2);
                   }};

// Receiver with a direction arrow, for the call-history rows.
Glyph callArrow(bool outgoing) {
    return {{24, 24}, [outgoing](QPainter& p, const QColor& c) {
                drawGlyph(p, kCall, QRectF(0, 6, 18, 18), c);
                const QPointF from(14, 10), to(22, 2);
                line(p, c, 2.2);
                p.drawLine(from, to);
                const QPointF tip = outgoing ? to : from;
                const qreal d = outgoing ? -6 : 6;
                p.drawPolyline(QPolygonF({tip + QPointF(d, 0), tip, tip + QPointF(0, -d)}));
            }};
}

// ---------------------------------------------------------------------------
// Picture families. Each returns a painter that draws into (0,0)-(size) in points.

using Painter = std::function<void(QPainter&, const QSizeF&)>;

QRectF inset(const QSizeF& s, qreal d) {
    return QRectF(QPointF(0, 0), s).adjusted(d, d, -d, -d);
}

Painter glyphOnly(Glyph g, QColor c, qreal margin) {
    return [=](QPainter& p, const QSizeF& s) { drawGlyph(p, g, inset(s, margin), c); };
}

// Tab bar item: grey when not selected, theme colour when selected.
Painter tabIcon(Glyph g, bool selected) {
    return glyphOnly(g, selected ? kTheme : kGrey, 1.5);
}

// Dial pad key: white rounded key, digit large, letters small underneath.
// `mark` replaces the digit by a glyph (the star key).
Painter dialKey(QString digit, QString letters, const Glyph* mark = nullptr) {
    return [=](QPainter& p, const QSizeF& s) {
        const QRectF key = inset(s, 0.5);
        p.setPen(QPen(kKeyBorder, 1));
        p.setBrush(kWhite);
        p.drawRoundedRect(key, 8, 8);
        const QRectF digitBox(0, s.height() * 0.10, s.width(), s.height() * 0.52);
        if (mark)
            drawGlyph(p, *mark, QRectF(0, 0, 22, 22).translated(digitBox.center() - QPointF(11, 11)), kTheme);
        else
            text(p, digitBox, digit, 30, kTheme);
        QFont f = font(letters.size() == 1 ? 16 : 11);  // a lone "+" needs more weight
        f.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
        p.setFont(f);
        p.setPen(kGrey);
        p.drawText(QRectF(0, s.height() * 0.62, s.width(), s.height() * 0.24), Qt::AlignCenter, letters);
    };
}

const Glyph kAsterisk{{24, 24}, [](QPainter& p, const QColor& c) {
                          line(p, c, 2.6);
                          p.translate(12, 12);
                          for (int i = 0; i < 3; ++i) {
                              p.drawLine(QPointF(0, -8), QPointF(0, 8));
                              p.rotate(60);
                          }
                      }};

// Round toggle of the in-call panel (on the dark panel background).
Painter panelToggle(Glyph g, bool selected) {
    return [=](QPainter& p, const QSizeF& s) {
        const QRectF ring = inset(s, 2);
        if (selected) {
            ink(p, kAccent);
            p.drawEllipse(ring);
        } else {
            ink(p, withAlpha(kWhite, 0.08));
            p.drawEllipse(ring);
            line(p, withAlpha(kWhite, 0.85), 1.5);
            p.drawEllipse(ring.adjusted(0.75, 0.75, -0.75, -0.75));
        }
        drawGlyph(p, g, inset(s, s.width() * 0.29), kWhite);
    };
}

// Centres a glyph followed by a label on one line.
void glyphAndLabel(QPainter& p, const QRectF& box, const Glyph& g, qreal glyphSize, const QString& label, int px,
                   const QColor& glyphColor, const QColor& textColor) {
    const qreal gap = label.isEmpty() ? 0 : 8;
    const qreal textWidth = label.isEmpty() ? 0 : QFontMetricsF(font(px)).horizontalAdvance(label);
    const qreal total = glyphSize + gap + textWidth;
    const qreal x = box.center().x() - total / 2;
    drawGlyph(p, g, QRectF(x, box.center().y() - glyphSize / 2, glyphSize, glyphSize), glyphColor);
    if (!label.isEmpty())
        text(p, QRectF(x + glyphSize + gap, box.top(), textWidth + 2, box.height()), label, px, textColor, false,
             Qt::AlignLeft | Qt::AlignVCenter);
}

// Pill shaped button background with an icon and an optional label.
Painter pill(QColor fill, Glyph g, QString label) {
    return [=](QPainter& p, const QSizeF& s) {
        const QRectF r = inset(s, 1);
        QLinearGradient grad(r.topLeft(), r.bottomLeft());
        grad.setColorAt(0, fill.lighter(112));
        grad.setColorAt(1, fill);
        ink(p, Qt::transparent);
        p.setBrush(grad);
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        glyphAndLabel(p, r, g, r.height() * 0.56, label, 19, kWhite, kWhite);
    };
}

// Round icon button: a filled disc with a white glyph, or a white ring for dark backgrounds.
Painter disc(QColor fill, Glyph g, qreal margin) {
    return [=](QPainter& p, const QSizeF& s) {
        const QRectF r = inset(s, margin);
        ink(p, fill);
        p.drawEllipse(r);
        drawGlyph(p, g, r.adjusted(r.width() * 0.25, r.height() * 0.25, -r.width() * 0.25, -r.height() * 0.25), kWhite);
    };
}

Painter ring(QColor c, Glyph g, qreal margin) {
    return [=](QPainter& p, const QSizeF& s) {
        const QRectF r = inset(s, margin);
        line(p, c, 1.5);
        p.drawEllipse(r);
        drawGlyph(p, g, r.adjusted(r.width() * 0.27, r.height() * 0.27, -r.width() * 0.27, -r.height() * 0.27), c);
    };
}

// Rounded square tile with a white glyph (rows of the Me tab).
Painter tile(QColor fill, Glyph g) {
    return [=](QPainter& p, const QSizeF& s) {
        const QRectF r = inset(s, 1);
        ink(p, fill);
        p.drawRoundedRect(r, r.width() * 0.24, r.width() * 0.24);
        drawGlyph(p, g, r.adjusted(r.width() * 0.2, r.height() * 0.2, -r.width() * 0.2, -r.height() * 0.2), kWhite);
    };
}

// Placeholder portrait: a white bust on a tinted background.
enum class Frame { Circle, RoundedSquare };
Painter avatar(QColor top, QColor bottom, Frame frame) {
    return [=](QPainter& p, const QSizeF& s) {
        const QRectF r(QPointF(0, 0), s);
        QPainterPath shape;
        if (frame == Frame::Circle)
            shape.addEllipse(r);
        else
            shape.addRoundedRect(r, s.width() * 0.09, s.width() * 0.09);
        QLinearGradient grad(r.topLeft(), r.bottomLeft());
        grad.setColorAt(0, top);
        grad.setColorAt(1, bottom);
        p.fillPath(shape, grad);
        p.save();
        p.setClipPath(shape);
        ink(p, withAlpha(kWhite, 0.95));  // head and shoulders, cut by the frame
        const qreal w = s.width(), h = s.height();
        p.drawEllipse(QPointF(w * 0.5, h * 0.39), w * 0.175, w * 0.175);
        p.drawEllipse(QPointF(w * 0.5, h * 1.0), w * 0.36, h * 0.34);
        p.restore();
    };
}

// Check box of the registration form.
Painter checkBox(bool checked) {
    return [=](QPainter& p, const QSizeF& s) {
        const QRectF r = inset(s, 2);
        if (checked) {
            ink(p, kAccent);
            p.drawRoundedRect(r, 4, 4);
            drawGlyph(p, kCheck, inset(s, 4), kWhite);
        } else {
            p.setPen(QPen(kGrey, 1.5));
            p.setBrush(kWhite);
            p.drawRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
        }
    };
}

// Half-width button at the foot of the call details: icon + caption on white.
Painter footButton(Glyph g, QString label, bool dividerRight) {
    return [=](QPainter& p, const QSizeF& s) {
        p.fillRect(QRectF(QPointF(0, 0), s), kWhite);
        p.fillRect(QRectF(0, 0, s.width(), 0.5), QColor(210, 210, 210));
        if (dividerRight) p.fillRect(QRectF(s.width() - 0.5, 14, 0.5, s.height() - 28), QColor(210, 210, 210));
        glyphAndLabel(p, QRectF(QPointF(0, 0), s), g, 24, label, 15, kTheme, kDarkText);
    };
}

void logoMark(QPainter& p, const QRectF& r) {
    QLinearGradient grad(r.topLeft(), r.bottomRight());
    grad.setColorAt(0, kSky);
    grad.setColorAt(1, kTheme);
    ink(p, Qt::transparent);
    p.setBrush(grad);
    const qreal radius = r.width() * 0.22;
    p.drawRoundedRect(r, radius, radius);
    const qreal w = r.width();
    drawGlyph(p, kCall, QRectF(r.left() + w * 0.14, r.top() + w * 0.26, w * 0.56, w * 0.56), kWhite);
    line(p, kAccent, w * 0.055);  // signal waves
    const QPointF c(r.left() + w * 0.42, r.top() + w * 0.56);
    for (qreal rad : {w * 0.30, w * 0.42})
        p.drawArc(QRectF(c - QPointF(rad, rad), QSizeF(2 * rad, 2 * rad)), 10 * 16, 70 * 16);
}

Painter logo() {
    return [](QPainter& p, const QSizeF& s) { logoMark(p, inset(s, 2)); };
}

// Full screen page of the first-run guide. `glyph` null shows the logo.
Painter guidePage(const Glyph* glyph, QString title, QString subtitle, int index) {
    return [=](QPainter& p, const QSizeF& s) {
        QLinearGradient bg(0, 0, 0, s.height());
        bg.setColorAt(0, kSky);
        bg.setColorAt(1, kTheme);
        p.fillRect(QRectF(QPointF(0, 0), s), bg);

        // Soft decorative bubbles, placed differently on each page.
        ink(p, withAlpha(kWhite, 0.06));
        const qreal shift = index * 70;
        p.drawEllipse(QPointF(std::fmod(40 + shift, s.width()), 90), 120, 120);
        p.drawEllipse(QPointF(s.width() - std::fmod(30 + shift, s.width()), 560), 150, 150);

        const QPointF centre(s.width() / 2, 250);
        ink(p, withAlpha(kWhite, 0.12));
        p.drawEllipse(centre, 100, 100);
        if (glyph) {
            ink(p, kWhite);
            p.drawEllipse(centre, 76, 76);
            drawGlyph(p, *glyph, QRectF(centre - QPointF(46, 46), QSizeF(92, 92)), kTheme);
            ink(p, kAccent);  // accent badge
            p.drawEllipse(centre + QPointF(58, -58), 16, 16);
            text(p, QRectF(centre + QPointF(42, -74), QSizeF(32, 32)), QString::number(index + 1), 18, kWhite, true);
        } else {
            logoMark(p, QRectF(centre - QPointF(70, 70), QSizeF(140, 140)));
        }

        text(p, QRectF(0, 395, s.width(), 44), title, 28, kWhite, true);
        text(p, QRectF(30, 445, s.width() - 60, 50), subtitle, 15, withAlpha(kWhite, 0.85));
    };
}

Painter successBadge() {
    return [](QPainter& p, const QSizeF& s) {
        const QRectF r(QPointF(0, 0), s);
        ink(p, withAlpha(kTheme, 0.92));
        p.drawRoundedRect(r, 10, 10);
        const QRectF circle(s.width() / 2 - 21, 16, 42, 42);
        line(p, kWhite, 2.5);
        p.drawEllipse(circle);
        drawGlyph(p, kCheck, circle.adjusted(9, 9, -9, -9), kWhite);
        text(p, QRectF(0, 64, s.width(), 24), QStringLiteral("设置成功"), 15, kWhite);
    };
}

// Bottom panel of the call screens.
Painter callPanel() {
    return [](QPainter& p, const QSizeF& s) {
        const QRectF r(QPointF(0, 0), s);
        QPainterPath shape;
        shape.addRoundedRect(r.adjusted(0, 0, 0, 20), 16, 16);  // only the top corners show
        QLinearGradient grad(r.topLeft(), r.bottomLeft());
        grad.setColorAt(0, QColor(28, 72, 128));
        grad.setColorAt(1, kTheme);
        p.save();
        p.setClipRect(r);
        p.fillPath(shape, grad);
        p.restore();
        ink(p, withAlpha(kWhite, 0.18));
        p.drawRoundedRect(QRectF(s.width() / 2 - 18, 6, 36, 4), 2, 2);
    };
}

// ---------------------------------------------------------------------------
// The catalogue

struct Art {
    QString name;  // file name without ".png"
    QSizeF size;   // points
    QString what;  // one line for INDEX.txt
    Painter draw;
};

std::vector<Art> catalogue() {
    const QString u = QStringLiteral("_unchecked");
    const QString sel = QStringLiteral("_pressed");
    std::vector<Art> arts;
    auto add = [&](QString name, QSizeF size, QString what, Painter draw) {
        arts.push_back({std::move(name), size, std::move(what), std::move(draw)});
    };

    // Tab bar
    struct Tab {
        const char* id;
        Glyph glyph;
        const char* what;
    };
    for (const Tab& t :
         {Tab{"dial", kKeypad, "dial pad tab (keypad)"}, Tab{"calllog", kClock, "call records tab (clock)"},
          Tab{"contact", kAddressBook, "contacts tab (address book)"}, Tab{"me", kPerson, "Me tab (person)"}}) {
        for (bool selected : {false, true})
            add(QStringLiteral("tab_icon_%1%2").arg(t.id, selected ? sel : u), {25, 25},
                QStringLiteral("%1, %2").arg(t.what, selected ? "selected, theme blue" : "normal, grey"),
                tabIcon(t.glyph, selected));
    }

    // Dial pad keys
    struct Key {
        const char* name;
        const char* digit;
        const char* letters;
    };
    for (const Key& k :
         {Key{"dial_1_default", "1", ""}, Key{"dial_2abc_default", "2", "ABC"}, Key{"dial_3def_default", "3", "DEF"},
          Key{"dial_4ghi_default", "4", "GHI"}, Key{"dial_5_default", "5", "JKL"}, Key{"dial_6mno_default", "6", "MNO"},
          Key{"dial_7pqrs_default", "7", "PQRS"}, Key{"dial_8tuv_default", "8", "TUV"},
          Key{"dial_9wxyz_default", "9", "WXYZ"}, Key{"dial_0+_default", "0", "+"}, Key{"dial_#_default", "#", ""}}) {
        add(k.name, {112, 65}, QStringLiteral("dial key \"%1\" %2").arg(k.digit, k.letters).trimmed(),
            dialKey(k.digit, k.letters));
    }
    add("dial_,_default", {112, 65}, "dial key \"*\" (star)", dialKey("*", "", &kAsterisk));
    add("dial_del_default", {50, 50}, "dial pad delete (backspace), theme blue", glyphOnly(kBackspace, kTheme, 11));
    add("dial_add_default", {50, 50}, "dial pad add-to-contacts (person +), theme blue",
        glyphOnly(kPersonAdd, kTheme, 11));
    add("dial_arrow_default", {44, 44}, "expand/collapse arrow of the match list (chevron down), grey",
        glyphOnly(kChevronDown, kGrey, 10));
    add("拨打", {120, 50}, "call button background (green pill, receiver)", pill(kGreen, kCall, ""));

    // Call screens
    add("头像", {140, 140}, "incoming-call placeholder portrait (round, grey)",
        avatar(QColor(190, 196, 204), QColor(150, 158, 170), Frame::Circle));
    add("通话详情-头像", {140, 140}, "outgoing-call / call-details placeholder portrait (round, light blue)",
        avatar(QColor(120, 170, 215), kSky, Frame::Circle));
    add("拨号详情底色", {375, 300}, "bottom panel of the call screens (dark blue, rounded top)", callPanel());
    add("电话挂断", {137, 53}, "hang-up button (red pill, receiver, 挂断)", pill(kRed, kHangUp, "挂断"));
    add("电话接听", {137, 53}, "answer button (green pill, receiver, 接听)", pill(kGreen, kCall, "接听"));
    struct Toggle {
        const char* id;
        Glyph glyph;
        const char* what;
    };
    for (const Toggle& t :
         {Toggle{"静音", kMicMuted, "mute (crossed microphone)"}, Toggle{"录音", kRecord, "record (record dot)"},
          Toggle{"免提", kSpeaker, "speaker"}, Toggle{"拨号键", kKeypad, "keypad"}}) {
        for (bool selected : {false, true})
            add(QString::fromUtf8(t.id) + (selected ? sel : u), {60, 60},
                QStringLiteral("call panel toggle: %1, %2")
                    .arg(t.what, selected ? "on (orange disc)" : "off (white ring, for the dark panel)"),
                panelToggle(t.glyph, selected));
    }

    // Call records and details
    add("普通呼出", {20, 20}, "call record: outgoing, connected (receiver + arrow), theme blue",
        glyphOnly(callArrow(true), kTheme, 0.5));
    add("普通呼出-未接通", {20, 20}, "call record: not connected (receiver + arrow), red",
        glyphOnly(callArrow(true), kRed, 0.5));
    add("监听呼入 未接", {20, 20}, "call record: forwarded incoming reminder (receiver + incoming arrow), orange",
        glyphOnly(callArrow(false), kAccent, 0.5));
    add("calldetails_tell", {44, 44}, "call details: call (white ring, receiver) for the dark panel",
        ring(kWhite, kCall, 4));
    add("calldetails_mail", {44, 44}, "call details: message (white ring, speech bubble) for the dark panel",
        ring(kWhite, kChat, 4));
    add("calldetails_con_new", {188, 70}, "call details foot: new contact (person +, 新建联系人)",
        footButton(kPersonAdd, "新建联系人", true));
    add("calldetails_con_add", {188, 70}, "call details foot: add to existing contact (book +, 添加到现有联系人)",
        footButton(kBookAdd, "添加到现有联系人", false));

    // Contacts
    add("personal contact details_icon_dials", {35, 35}, "dial button (blue disc, receiver)", disc(kTheme, kCall, 3));
    add("personal contact details_icon_mail", {35, 35}, "message button (orange disc, speech bubble)",
        disc(kAccent, kChat, 3));
    add("icon_head_0", {24, 18}, "directory row: man (person), theme blue", glyphOnly(kPerson, kTheme, 0.5));
    add("icon_head_1", {24, 18}, "directory row: woman (person with long hair), orange",
        glyphOnly(kPersonFemale, kAccent, 0.5));
    add("icon_head_2", {24, 18}, "directory row: department (organisation chart), sky blue",
        glyphOnly(kDepartment, kSky, 0.5));
    add("personal", {40, 40}, "colleague page placeholder portrait (round, blue)",
        avatar(QColor(120, 170, 215), kSky, Frame::Circle));

    // Login and first run
    add("logo", {110, 110}, "app logo (blue rounded square, white receiver, orange waves)", logo());
    add("kelang", {128, 128}, "desktop icon of the menu entry (the app logo at 256 px, the icon theme's 256x256 size)",
        logo());
    add("ren", {20, 20}, "number field icon (person), grey", glyphOnly(kPerson, kGrey, 1));
    add("closed-lock", {20, 20}, "password field icon (padlock), grey", glyphOnly(kLock, kGrey, 1));
    add("eye_delault", {20, 14}, "password hidden toggle (closed eye), grey", glyphOnly(kEyeClosed, kGrey, 0.5));
    add("eye_pressed", {20, 14}, "password shown toggle (open eye), theme blue", glyphOnly(kEyeOpen, kTheme, 0.5));
    add("750_1334 1", {375, 667}, "first-run guide page 1: company calls on the phone",
        guidePage(&kCall, "企业来电 随身接听", "400 来电直接转到柯朗，走到哪里都不错过", 0));
    add("750_1334 2", {375, 667}, "first-run guide page 2: company directory",
        guidePage(&kAddressBook, "企业通讯录", "同事号码随时查找，一键拨打", 1));
    add("750_1334 3", {375, 667}, "first-run guide page 3: call recording",
        guidePage(&kMic, "通话录音", "重要通话随手录下，随时回放", 2));
    add("750_1334 4", {375, 667}, "first-run guide page 4: welcome with logo (bottom kept free for the enter button)",
        guidePage(nullptr, "欢迎使用柯朗", "您的移动办公电话", 3));

    // Registration, Me tab, settings
    add("login_icon_pressed", {20, 20}, "agreement check box, checked (orange, white tick)", checkBox(true));
    add("login_icon_unchecked", {20, 20}, "agreement check box, empty (grey outline)", checkBox(false));
    add("wo_avator", {68, 68}, "Me tab placeholder portrait (rounded square, blue)",
        avatar(QColor(120, 170, 215), kSky, Frame::RoundedSquare));
    add("record", {25, 25}, "Me row icon: my recordings (orange tile, microphone)", tile(kAccent, kMic));
    add("set", {25, 25}, "Me row icon: settings (blue tile, gear)", tile(kTheme, kGear));
    add("about", {25, 25}, "Me row icon: about (sky tile, i)", tile(kSky, kInfo));
    add("me_record_pause", {50, 50}, "recording row, normal state = not playing: play triangle in orange ring",
        ring(kAccent, kPlay, 6));
    add("me_record_pla", {50, 50}, "recording row, selected state = playing: pause bars on orange disc",
        disc(kAccent, kPause, 6));
    add("座机", {25, 25}, "forwarding number row: landline (desk phone), theme blue",
        glyphOnly(kDeskPhone, kTheme, 1.5));
    add("手机", {25, 25}, "forwarding number row: mobile (handset phone), theme blue", glyphOnly(kMobile, kTheme, 1.5));
    add("设置成功@2x_03", {100, 100}, "success message image (tick in ring, 设置成功, on blue)", successBadge());
    return arts;
}

bool hasVisiblePixels(const QImage& img) {
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(row[x]) > 0) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: %s <output-dir>\n", qPrintable(args.value(0)));
        return 2;
    }
    if (!QFontDatabase::families().contains(kFontFamily)) {
        std::fprintf(stderr, "font \"%s\" is not installed (Debian package fonts-wqy-microhei)\n",
                     qPrintable(kFontFamily));
        return 1;
    }
    QDir out(args[1]);
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(args[1]));
        return 1;
    }

    QFile indexFile(out.filePath(QStringLiteral("INDEX.txt")));
    if (!indexFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(indexFile.fileName()));
        return 1;
    }
    QTextStream index(&indexFile);
    index << "# Bundled images, drawn by tools/artwork (kelang_artwork). Do not edit by hand.\n"
             "# file | pixels (2x) | what it shows\n";

    int failures = 0;
    for (const Art& art : catalogue()) {
        QImage img(qRound(art.size.width() * kScale), qRound(art.size.height() * kScale),
                   QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter p(&img);
            p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
            p.scale(kScale, kScale);
            art.draw(p, art.size);
        }
        const QString file = art.name + QStringLiteral(".png");
        if (!hasVisiblePixels(img)) {
            std::fprintf(stderr, "%s: nothing drawn\n", qPrintable(file));
            ++failures;
            continue;
        }
        if (!img.save(out.filePath(file), "PNG")) {
            std::fprintf(stderr, "%s: cannot write\n", qPrintable(file));
            ++failures;
            continue;
        }
        index << file << " | " << img.width() << 'x' << img.height() << " | " << art.what << '\n';
    }
    return failures == 0 ? 0 : 1;
}
