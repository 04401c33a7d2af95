// Draws the pictures, icons and cursors that the windows name, and
// writes the splash chime: everything is made here from shapes and tones.
//   tolve-mkart <resources folder>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "gif_writer.h"

namespace {

using Draw = std::function<void(QPainter&)>;

const QColor kInk(0x1F, 0x3A, 0x5F);
const QColor kPaper(0xFB, 0xF8, 0xEE);
const QColor kGreen(0x3C, 0x8D, 0x5A);
const QColor kGold(0xE0, 0xA8, 0x2E);
const QColor kRed(0xC0, 0x39, 0x2B);
const QColor kSky(0x4A, 0x90, 0xD9);

QImage canvas(int w, int h, QColor background) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(background);
  return img;
}

void paint(QImage& img, const Draw& draw) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
}

// A check seen from above: paper, lines for payee and amount, a MICR-like strip.
void check(QPainter& p, QRectF r, QColor tint, bool blank) {
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(tint);
  p.drawRoundedRect(r, 2, 2);
  p.setPen(QPen(kInk.lighter(160), 1));
  const double x = r.left() + r.width() * 0.08, w = r.width() * 0.84;
  p.drawLine(QPointF(x, r.top() + r.height() * 0.45), QPointF(x + w * 0.7, r.top() + r.height() * 0.45));
  p.drawRect(QRectF(x + w * 0.76, r.top() + r.height() * 0.35, w * 0.24, r.height() * 0.14));
  p.drawLine(QPointF(x, r.top() + r.height() * 0.65), QPointF(x + w, r.top() + r.height() * 0.65));
  for (int i = 0; i < 14; ++i)
    p.fillRect(QRectF(x + i * w / 14.0, r.bottom() - r.height() * 0.16, w / 22.0, r.height() * 0.08), kInk);
  if (!blank) {
    p.setPen(QPen(kInk, 1.4));
    QPainterPath sig;
    sig.moveTo(x + w * 0.55, r.top() + r.height() * 0.82);
    sig.cubicTo(x + w * 0.62, r.top() + r.height() * 0.7, x + w * 0.7, r.top() + r.height() * 0.9, x + w * 0.95,
                r.top() + r.height() * 0.76);
    p.setBrush(Qt::NoBrush);
    p.drawPath(sig);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), static_cast<int>(r.height() * 0.12), QFont::Bold));
    p.drawText(QRectF(x + w * 0.76, r.top() + r.height() * 0.33, w * 0.24, r.height() * 0.18), Qt::AlignCenter,
               QStringLiteral("$"));
  }
}

void person(QPainter& p, QPointF at, double s, QColor c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawEllipse(at + QPointF(0, -s * 0.55), s * 0.28, s * 0.28);
  QPainterPath body;
  body.moveTo(at + QPointF(-s * 0.5, s * 0.45));
  body.cubicTo(at + QPointF(-s * 0.5, -s * 0.2), at + QPointF(s * 0.5, -s * 0.2), at + QPointF(s * 0.5, s * 0.45));
  body.closeSubpath();
  p.drawPath(body);
}

void envelope(QPainter& p, QRectF r, QColor c) {
  p.setPen(QPen(kInk, 1.5));
  p.setBrush(c);
  p.drawRect(r);
  QPainterPath flap;
  flap.moveTo(r.topLeft());
  flap.lineTo(r.center().x(), r.top() + r.height() * 0.55);
  flap.lineTo(r.topRight());
  p.setBrush(Qt::NoBrush);
  p.drawPath(flap);
}

void clockFace(QPainter& p, QPointF c, double radius, double hours, double minutes) {
  p.setPen(QPen(kInk, radius * 0.14));
  p.setBrush(Qt::white);
  p.drawEllipse(c, radius, radius);
  auto hand = [&](double turns, double len, double width) {
    const double a = turns * 2 * M_PI - M_PI / 2;
    p.setPen(QPen(kInk, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, c + QPointF(std::cos(a) * len, std::sin(a) * len));
  };
  hand(hours / 12.0, radius * 0.5, radius * 0.16);
  hand(minutes / 60.0, radius * 0.78, radius * 0.1);
}

void calendar(QPainter& p, QRectF r) {
  p.setPen(QPen(kInk, 1.4));
  p.setBrush(Qt::white);
  p.drawRoundedRect(r, 2, 2);
  p.fillRect(QRectF(r.left() + 0.7, r.top() + 0.7, r.width() - 1.4, r.height() * 0.25), kRed);
  p.setPen(QPen(kInk.lighter(170), 0.8));
  for (int row = 1; row < 4; ++row)
    for (int col = 0; col < 4; ++col)
      p.drawRect(QRectF(r.left() + r.width() * (0.1 + col * 0.21), r.top() + r.height() * (0.2 + row * 0.19),
                        r.width() * 0.14, r.height() * 0.12));
}

bool save(const QImage& img, const QString& path, const char* format, int quality = -1) {
  if (!img.save(path, format, quality)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s %lld bytes\n", qPrintable(path), static_cast<long long>(QFileInfo(path).size()));
  return true;
}

// A cursor file: the icon format with type 2 and the hot spot where an icon
// keeps its planes and bit count.
bool saveCursor(const QImage& img, const QString& path, int hotX, int hotY) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!img.save(&buffer, "ICO") || bytes.size() < 22) {
    std::fprintf(stderr, "cannot draw %s\n", qPrintable(path));
    return false;
  }
  auto u16 = [&](int at, int v) {
    bytes[at] = static_cast<char>(v & 0xFF);
    bytes[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  u16(2, 2);
  u16(10, hotX);
  u16(12, hotY);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s %lld bytes\n", qPrintable(path), static_cast<long long>(bytes.size()));
  return true;
}

QImage icon(const Draw& draw) {
  QImage img = canvas(32, 32, Qt::transparent);
  paint(img, draw);
  return img;
}

QImage tile(QColor top, QColor bottom, const Draw& draw) {
  QImage img = canvas(140, 132, Qt::white);
  paint(img, [&](QPainter& p) {
    QLinearGradient g(0, 0, 0, 132);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(img.rect(), g);
    draw(p);
  });
  return img;
}

// The chime: three falling bell tones, 8-bit mono at 11025 Hz.
QByteArray chime() {
  const int rate = 11025;
  const double notes[] = {1318.5, 1046.5, 784.0};
  const double step = 0.28, ring = 0.7;
  const int total = static_cast<int>(rate * (step * 2 + ring));
  QByteArray samples(total, '\0');
  for (int i = 0; i < total; ++i) {
    const double t = static_cast<double>(i) / rate;
    double v = 0;
    for (int n = 0; n < 3; ++n) {
      const double start = n * step;
      if (t < start) continue;
      const double u = t - start;
      const double env = std::exp(-u * 5.0) * std::min(1.0, u * 400.0);
      v += env * (std::sin(2 * M_PI * notes[n] * u) + 0.3 * std::sin(2 * M_PI * notes[n] * 2.01 * u));
    }
    v *= 0.32;
    samples[i] = static_cast<char>(std::lround(128 + std::clamp(v, -1.0, 1.0) * 127));
  }
  QByteArray wav;
  auto u32 = [&](quint32 x) {
    for (int k = 0; k < 4; ++k) wav.append(static_cast<char>((x >> (8 * k)) & 0xFF));
  };
  auto u16 = [&](quint16 x) {
    for (int k = 0; k < 2; ++k) wav.append(static_cast<char>((x >> (8 * k)) & 0xFF));
  };
  wav.append("RIFF");
  u32(36 + samples.size());
  wav.append("WAVEfmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate);  // bytes per second
  u16(1);     // block align
  u16(8);     // bits per sample
  wav.append("data");
  u32(samples.size());
  wav.append(samples);
  return wav;
}

struct Icon {
  const char* name;
  Draw draw;
};

// Each icon saved under its name; false when any failed (the others are saved all the same).
bool saveIcons(const QString& pics, std::initializer_list<Icon> icons) {
  bool ok = true;
  for (const Icon& i : icons) ok &= save(icon(i.draw), pics + i.name, "ICO");
  return ok;
}

// A shaded ball.
Draw ball(QColor c) {
  return [c](QPainter& p) {
    QRadialGradient g(QPointF(12, 11), 14);
    g.setColorAt(0, c.lighter(170));
    g.setColorAt(1, c.darker(130));
    p.setPen(QPen(c.darker(160), 1));
    p.setBrush(g);
    p.drawEllipse(QPointF(16, 16), 11, 11);
  };
}
// A tick mark filling `r`.
Draw tick(QColor c, QRectF r) {
  return [c, r](QPainter& p) {
    p.setPen(QPen(c, r.width() / 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    path.moveTo(r.left(), r.center().y());
    path.lineTo(r.left() + r.width() * 0.38, r.bottom());
    path.lineTo(r.right(), r.top());
    p.drawPath(path);
  };
}
// A green triangle pointing down or up.
Draw triangle(bool down) {
  return [down](QPainter& p) {
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kGreen);
    QPolygonF t;
    if (down)
      t << QPointF(6, 9) << QPointF(26, 9) << QPointF(16, 25);
    else
      t << QPointF(6, 23) << QPointF(26, 23) << QPointF(16, 7);
    p.drawPolygon(t);
  };
}
// A ruled page.
void page(QPainter& p, QRectF r) {
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(Qt::white);
  p.drawRect(r);
  for (double y = r.top() + 5; y < r.bottom() - 2; y += 4)
    p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}
// A file folder with its tab.
void folder(QPainter& p, QRectF r, QColor c) {
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(c);
  p.drawRect(QRectF(r.left(), r.top() + 4, r.width(), r.height() - 4));
  p.drawRect(QRectF(r.left(), r.top(), r.width() * 0.4, 4));
}

// A tag walk's arrow to a bar, forward or back.
Draw arrow(bool forward) {
  return [forward](QPainter& p) {
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kGreen);
    QPolygonF t;
    if (forward)
      t << QPointF(8, 6) << QPointF(8, 26) << QPointF(22, 16);
    else
      t << QPointF(24, 6) << QPointF(24, 26) << QPointF(10, 16);
    p.drawPolygon(t);
    p.setBrush(kInk);
    p.drawRect(forward ? QRectF(23, 6, 3, 20) : QRectF(6, 6, 3, 20));
  };
}

// The main window's picture tiles.
bool mainWindowTiles(const QString& pics) {
  bool ok = true;
  ok &=
      save(tile(QColor(0xDD, 0xEB, 0xF7), QColor(0xA9, 0xC8, 0xE8),
                [](QPainter& p) {
                  // A card file with people on the cards.
                  p.setPen(QPen(kInk, 2));
                  p.setBrush(kGold.lighter(130));
                  p.drawRoundedRect(QRectF(18, 70, 104, 48), 4, 4);
                  for (int i = 0; i < 3; ++i) {
                    QRectF card(28 + i * 8, 20 + i * 10, 76, 56);
                    p.setPen(QPen(kInk, 1.5));
                    p.setBrush(kPaper);
                    p.drawRect(card);
                    person(p, card.topLeft() + QPointF(18, 32), 22, i == 2 ? kSky : kInk.lighter(150));
                    p.setPen(QPen(kInk.lighter(160), 1.5));
                    for (int l = 0; l < 3; ++l)
                      p.drawLine(card.topLeft() + QPointF(36, 16 + l * 10), card.topLeft() + QPointF(70, 16 + l * 10));
                  }
                }),
           pics + "Names.jpg", "JPG", 80);
  ok &= save(tile(QColor(0xE6, 0xF4, 0xEA), QColor(0xB5, 0xDC, 0xC0),
                  [](QPainter& p) {
                    p.rotate(-8);
                    check(p, QRectF(4, 40, 122, 58), QColor(0xE8, 0xF5, 0xE9), false);
                    p.resetTransform();
                    // A pen across the check.
                    p.setPen(Qt::NoPen);
                    p.setBrush(kInk);
                    p.translate(96, 80);
                    p.rotate(-40);
                    p.drawRoundedRect(QRectF(-4, -44, 8, 52), 3, 3);
                    p.setBrush(kGold);
                    QPainterPath nib;
                    nib.moveTo(-4, 8);
                    nib.lineTo(4, 8);
                    nib.lineTo(0, 18);
                    nib.closeSubpath();
                    p.drawPath(nib);
                  }),
             pics + "CheckPic.jpg", "JPG", 80);
  ok &= save(tile(QColor(0xF3, 0xEE, 0xE2), QColor(0xDB, 0xCF, 0xB0),
                  [](QPainter& p) {
                    // A register book beside printed checks.
                    for (int i = 0; i < 3; ++i)
                      check(p, QRectF(40 - i * 6, 14 + i * 12, 92, 44), QColor(0xEC, 0xF3, 0xFB), false);
                    p.setPen(QPen(kInk, 2));
                    p.setBrush(kRed.darker(120));
                    p.drawRoundedRect(QRectF(10, 66, 62, 56), 3, 3);
                    p.setBrush(kPaper);
                    p.drawRect(QRectF(18, 72, 48, 44));
                    p.setPen(QPen(kInk.lighter(150), 1));
                    for (int l = 0; l < 6; ++l) p.drawLine(QPointF(22, 78 + l * 6.5), QPointF(62, 78 + l * 6.5));
                  }),
             pics + "Reprint.jpg", "JPG", 80);
  ok &= save(tile(QColor(0xF6, 0xE9, 0xE6), QColor(0xE3, 0xC1, 0xB8),
                  [](QPainter& p) {
                    calendar(p, QRectF(12, 12, 78, 74));
                    check(p, QRectF(40, 74, 92, 46), QColor(0xFF, 0xF6, 0xD5), false);
                    p.setPen(QPen(kGreen, 4, Qt::SolidLine, Qt::RoundCap));
                    p.drawArc(QRectF(86, 16, 40, 40), 30 * 16, 260 * 16);
                    p.drawLine(QPointF(119, 21), QPointF(124, 29));
                  }),
             pics + "Drafts.jpg", "JPG", 80);
  ok &= save(tile(QColor(0xEE, 0xEE, 0xF6), QColor(0xC9, 0xCB, 0xE3),
                  [](QPainter& p) {
                    p.rotate(4);
                    for (int i = 0; i < 3; ++i) check(p, QRectF(14 + i * 5, 20 + i * 24, 104, 48), Qt::white, true);
                  }),
             pics + "BlankChecks.jpg", "JPG", 80);
  {
    QImage inv = tile(QColor(0xF4, 0xF4, 0xF4), QColor(0xD8, 0xDE, 0xE6), [](QPainter& p) {
      p.setPen(QPen(kInk, 1.6));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(30, 8, 80, 116));
      p.fillRect(QRectF(36, 14, 40, 10), kSky);
      p.setPen(QPen(kInk.lighter(160), 1));
      for (int l = 0; l < 7; ++l) {
        p.drawLine(QPointF(36, 36 + l * 9), QPointF(86, 36 + l * 9));
        p.drawLine(QPointF(92, 36 + l * 9), QPointF(104, 36 + l * 9));
      }
      p.setPen(QPen(kInk, 2));
      p.drawLine(QPointF(80, 104), QPointF(104, 104));
      p.setPen(kGreen.darker(120));
      p.setFont(QFont(QStringLiteral("DejaVu Sans"), 9, QFont::Bold));
      p.drawText(QRectF(70, 106, 36, 14), Qt::AlignRight, QStringLiteral("$$"));
    });
    ok &= save(inv.scaled(100, 94, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                   .convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither),
               pics + "invoice.bmp", "BMP");
  }
  return ok;
}

// The splash picture.
bool splashPicture(const QString& pics) {
  QImage splash = canvas(480, 90, Qt::white);
  paint(splash, [](QPainter& p) {
    QLinearGradient g(0, 0, 480, 0);
    g.setColorAt(0, QColor(0x1F, 0x3A, 0x5F));
    g.setColorAt(1, QColor(0x4A, 0x90, 0xD9));
    p.fillRect(QRect(0, 0, 480, 90), g);
    envelope(p, QRectF(24, 22, 64, 44), kPaper);
    check(p, QRectF(104, 20, 96, 48), QColor(0xE8, 0xF5, 0xE9), false);
    for (int i = 0; i < 5; ++i) person(p, QPointF(240 + i * 36, 56), 30, i % 2 ? kGold : kPaper);
    p.setPen(QPen(kGold, 3));
    p.drawLine(QPointF(20, 80), QPointF(460, 80));
  });
  const bool ok = tolve::art::writeGif(splash, pics + "Splash.gif");
  std::printf("%sSplash.gif\n", qPrintable(pics));
  return ok;
}

// The main window's and its toolbar's icons.
bool mainWindowIcons(const QString& pics) {
  return saveIcons(pics, {
                             {"Computer.ico",
                              [](QPainter& p) {
                                p.setPen(QPen(kInk, 2));
                                p.setBrush(kSky);
                                p.drawRoundedRect(QRectF(3, 4, 26, 18), 2, 2);
                                p.setBrush(kInk);
                                p.drawRect(QRectF(13, 22, 6, 3));
                                p.drawRoundedRect(QRectF(7, 25, 18, 3), 1, 1);
                              }},
                             {"PC04.ICO", [](QPainter& p) { check(p, QRectF(1, 7, 30, 18), Qt::white, true); }},
                             {"PC02.ICO",
                              [](QPainter& p) {
                                calendar(p, QRectF(2, 2, 20, 20));
                                check(p, QRectF(8, 16, 23, 14), QColor(0xFF, 0xF6, 0xD5), false);
                              }},
                             {"CRDFLE04.ICO",
                              [](QPainter& p) {
                                p.setPen(QPen(kInk, 1.5));
                                p.setBrush(kGold.lighter(130));
                                p.drawRoundedRect(QRectF(2, 18, 28, 12), 2, 2);
                                p.setBrush(kPaper);
                                p.drawRect(QRectF(6, 4, 20, 16));
                                person(p, QPointF(12, 14), 9, kInk);
                              }},
                             {"$.ico",
                              [](QPainter& p) {
                                p.setPen(Qt::NoPen);
                                p.setBrush(kGreen);
                                p.drawEllipse(QRectF(2, 2, 28, 28));
                                p.setPen(Qt::white);
                                p.setFont(QFont(QStringLiteral("DejaVu Sans"), 16, QFont::Bold));
                                p.drawText(QRectF(2, 2, 28, 28), Qt::AlignCenter, QStringLiteral("$"));
                              }},
                             {"NOTE14.ICO",
                              [](QPainter& p) {
                                p.setPen(QPen(kInk, 1.5));
                                p.setBrush(kRed.darker(110));
                                p.drawRoundedRect(QRectF(5, 2, 22, 28), 2, 2);
                                p.setBrush(kPaper);
                                p.drawRect(QRectF(9, 5, 15, 22));
                                p.setPen(QPen(kInk.lighter(150), 1));
                                for (int l = 0; l < 5; ++l) p.drawLine(QPointF(11, 9 + l * 4), QPointF(22, 9 + l * 4));
                              }},
                             {"Order.ico",
                              [](QPainter& p) {
                                p.setPen(QPen(kInk, 2));
                                p.setBrush(kGold);
                                p.drawRect(QRectF(5, 12, 22, 16));
                                p.drawLine(QPointF(5, 12), QPointF(10, 5));
                                p.drawLine(QPointF(27, 12), QPointF(22, 5));
                                p.drawLine(QPointF(10, 5), QPointF(22, 5));
                                p.drawLine(QPointF(16, 12), QPointF(16, 28));
                              }},
                             {"MAIL16B.ICO", [](QPainter& p) { envelope(p, QRectF(2, 7, 28, 19), kPaper); }},
                             {"PHONE10.ICO",
                              [](QPainter& p) {
                                p.setPen(QPen(kInk, 1.5));
                                p.setBrush(kRed);
                                p.drawRoundedRect(QRectF(4, 14, 24, 14), 3, 3);
                                p.drawRoundedRect(QRectF(2, 6, 28, 7), 3, 3);
                                p.setBrush(Qt::white);
                                p.drawEllipse(QPointF(16, 21), 4, 4);
                              }},
                             {"ImportExport.ico",
                              [](QPainter& p) {
                                p.setPen(QPen(kGreen, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                                p.drawLine(QPointF(4, 10), QPointF(26, 10));
                                p.drawPolyline(QPolygonF({QPointF(20, 4), QPointF(27, 10), QPointF(20, 16)}));
                                p.setPen(QPen(kSky, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                                p.drawLine(QPointF(28, 22), QPointF(6, 22));
                                p.drawPolyline(QPolygonF({QPointF(12, 16), QPointF(5, 22), QPointF(12, 28)}));
                              }},
                             {"Clkcal.ico",
                              [](QPainter& p) {
                                calendar(p, QRectF(2, 2, 22, 22));
                                clockFace(p, QPointF(22, 22), 8, 3, 0);
                              }},
                             {"Clock.ico", [](QPainter& p) { clockFace(p, QPointF(16, 16), 13, 10, 10); }},
                             {"poker.ico",
                              [](QPainter& p) {
                                for (int i = 0; i < 2; ++i) {
                                  p.save();
                                  p.translate(14 + i * 6, 17);
                                  p.rotate(-12 + i * 20);
                                  p.setPen(QPen(kInk, 1.2));
                                  p.setBrush(Qt::white);
                                  p.drawRoundedRect(QRectF(-8, -12, 16, 24), 2, 2);
                                  p.setPen(i ? kRed : kInk);
                                  p.setFont(QFont(QStringLiteral("DejaVu Sans"), 9, QFont::Bold));
                                  p.drawText(QRectF(-8, -12, 16, 24), Qt::AlignCenter,
                                             i ? QStringLiteral("\u2665") : QStringLiteral("\u2660"));
                                  p.restore();
                                }
                              }},
                             {"NOTE17.ICO",
                              [](QPainter& p) {
                                p.setPen(QPen(kInk, 1.5));
                                p.setBrush(Qt::white);
                                p.drawRect(QRectF(5, 3, 18, 26));
                                p.setPen(QPen(kInk.lighter(150), 1));
                                for (int l = 0; l < 5; ++l) p.drawLine(QPointF(8, 8 + l * 4), QPointF(20, 8 + l * 4));
                                p.setPen(QPen(kGold.darker(130), 3, Qt::SolidLine, Qt::RoundCap));
                                p.drawLine(QPointF(28, 8), QPointF(16, 26));
                              }},
                             {"HelpBook.ico",
                              [](QPainter& p) {
                                p.setPen(QPen(kInk, 1.5));
                                p.setBrush(kSky);
                                p.drawRoundedRect(QRectF(5, 3, 22, 26), 2, 2);
                                p.setPen(Qt::white);
                                p.setFont(QFont(QStringLiteral("DejaVu Sans"), 14, QFont::Bold));
                                p.drawText(QRectF(5, 3, 22, 26), Qt::AlignCenter, QStringLiteral("?"));
                              }},
                             {"ControlPanel.ico",
                              [](QPainter& p) {
                                p.setPen(QPen(kInk, 1.5));
                                p.setBrush(QColor(0xEE, 0xEE, 0xEE));
                                p.drawRoundedRect(QRectF(2, 2, 28, 28), 3, 3);
                                for (int i = 0; i < 3; ++i) {
                                  p.setPen(QPen(kInk, 1.5));
                                  p.drawLine(QPointF(8 + i * 8, 6), QPointF(8 + i * 8, 26));
                                  p.setBrush(i == 1 ? kRed : kGreen);
                                  p.drawRect(QRectF(5 + i * 8, 8 + ((i * 7) % 14), 6, 5));
                                }
                              }},
                             {"Corvane.ico",
                              [](QPainter& p) {
                                p.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap));
                                p.drawArc(QRectF(5, 5, 22, 22), 45 * 16, 270 * 16);
                                p.setPen(Qt::NoPen);
                                p.setBrush(kGold);
                                p.drawEllipse(QPointF(16, 16), 4, 4);
                              }},
                             {"Blank.ico", [](QPainter&) {}},
                         });
}

// The names windows' icons and buttons.
bool namesIcons(const QString& pics) {
  return saveIcons(
      pics, {
                {"MAIL.ICO",
                 [](QPainter& p) {
                   envelope(p, QRectF(2, 10, 28, 19), kPaper);
                   person(p, QPointF(24, 11), 14, kSky);
                 }},
                {"PAGE.ICO", [](QPainter& p) { page(p, QRectF(6, 2, 20, 28)); }},
                {"Question.ico",
                 [](QPainter& p) {
                   p.setPen(Qt::NoPen);
                   p.setBrush(kSky);
                   p.drawEllipse(QPointF(16, 16), 13, 13);
                   p.setPen(Qt::white);
                   QFont f = p.font();
                   f.setBold(true);
                   f.setPixelSize(20);
                   p.setFont(f);
                   p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("?"));
                 }},
                {"MAIL01B.ICO", [](QPainter& p) { envelope(p, QRectF(2, 7, 28, 19), QColor(0xDD, 0xEB, 0xF7)); }},
                {"mails.ico",
                 [](QPainter& p) {
                   envelope(p, QRectF(1, 3, 22, 15), kPaper);
                   envelope(p, QRectF(9, 13, 22, 15), kPaper);
                 }},
                {"Exit.ico",
                 [](QPainter& p) {
                   p.setPen(QPen(kRed, 4, Qt::SolidLine, Qt::RoundCap));
                   p.drawLine(QPointF(8, 8), QPointF(24, 24));
                   p.drawLine(QPointF(24, 8), QPointF(8, 24));
                 }},
                {"Smchck.ico",
                 [](QPainter& p) {
                   tick(kGreen, QRectF(3, 5, 12, 10))(p);
                   tick(kGreen, QRectF(17, 5, 12, 10))(p);
                   tick(kGreen, QRectF(10, 18, 12, 10))(p);
                 }},
                {"Vcrdown.ico", triangle(true)},
                {"Vcrup.ico", triangle(false)},
                {"Print.ico",
                 [](QPainter& p) {
                   page(p, QRectF(9, 2, 14, 12));
                   p.setPen(QPen(kInk, 1.2));
                   p.setBrush(QColor(0x9A, 0xA4, 0xB0));
                   p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
                   p.setBrush(Qt::white);
                   p.drawRect(QRectF(9, 20, 14, 9));
                 }},
                {"FILES09.ICO",
                 [](QPainter& p) {
                   folder(p, QRectF(2, 4, 22, 16), kGold);
                   folder(p, QRectF(8, 12, 22, 16), kGold.lighter(120));
                 }},
                {"FILES07.ICO",
                 [](QPainter& p) {
                   folder(p, QRectF(2, 4, 22, 16), kGold);
                   p.setPen(QPen(kInk, 2.5));
                   p.setBrush(QColor(0xDD, 0xEB, 0xF7));
                   p.drawEllipse(QPointF(19, 18), 6, 6);
                   p.drawLine(QPointF(23, 22), QPointF(29, 28));
                 }},
                {"Check.ico", tick(kGreen, QRectF(5, 7, 22, 18))},
                {"Mark4.ico",
                 [](QPainter& p) {
                   p.setPen(QPen(kInk, 1.2));
                   p.setBrush(Qt::white);
                   p.drawRect(QRectF(5, 5, 22, 22));
                   p.setPen(QPen(kRed, 3, Qt::SolidLine, Qt::RoundCap));
                   p.drawLine(QPointF(10, 10), QPointF(22, 22));
                   p.drawLine(QPointF(22, 10), QPointF(10, 22));
                 }},
                {"Blueb.ico", ball(kSky)},
                {"Greenb.ico", ball(kGreen)},
                {"Redb.ico", ball(kRed)},
                {"boxempty.ico",
                 [](QPainter& p) {
                   p.setPen(QPen(kInk, 1.5));
                   p.setBrush(Qt::white);
                   p.drawRect(QRectF(7, 7, 18, 18));
                 }},
                {"Notes.ico",
                 [](QPainter& p) {
                   page(p, QRectF(5, 3, 20, 26));
                   p.setPen(QPen(kGold, 3, Qt::SolidLine, Qt::RoundCap));
                   p.drawLine(QPointF(14, 24), QPointF(28, 6));
                 }},
            });
}

// The print preview's mark button, the calculator's exit, the sample's help.
bool sharedIcons(const QString& pics) {
  return saveIcons(pics, {
                             {"Tick.ico", tick(kGreen, QRectF(6, 8, 20, 16))},
                             {"Cross.ico",
                              [](QPainter& p) {
                                p.setPen(QPen(kRed, 3.5, Qt::SolidLine, Qt::RoundCap));
                                p.drawLine(QPointF(9, 9), QPointF(23, 23));
                                p.drawLine(QPointF(23, 9), QPointF(9, 23));
                              }},
                             {"TINEXITS.ICO",
                              [](QPainter& p) {
                                // An open door with an arrow going out.
                                p.setPen(QPen(kInk, 1.2));
                                p.setBrush(kPaper);
                                p.drawRect(QRectF(4, 3, 14, 26));
                                p.setBrush(QColor(0x8B, 0x5A, 0x2B));
                                QPolygonF door;
                                door << QPointF(4, 3) << QPointF(12, 6) << QPointF(12, 31) << QPointF(4, 29);
                                p.drawPolygon(door);
                                p.setPen(QPen(kRed, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                                p.drawLine(QPointF(16, 16), QPointF(28, 16));
                                p.drawLine(QPointF(24, 12), QPointF(28, 16));
                                p.drawLine(QPointF(24, 20), QPointF(28, 16));
                              }},
                             {"Help.ico",
                              [](QPainter& p) {
                                p.setPen(QPen(kInk, 1.2));
                                p.setBrush(kGold);
                                p.drawEllipse(QPointF(16, 16), 13, 13);
                                p.setPen(kInk);
                                QFont f = p.font();
                                f.setBold(true);
                                f.setPixelSize(20);
                                p.setFont(f);
                                p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("?"));
                              }},
                         });
}

// The orders area: the invoice form's calculator and memo, the lists'
// delete, the tag walks and the inventory form.
bool ordersIcons(const QString& pics) {
  return saveIcons(pics, {
                             {"Calc.ico",
                              [](QPainter& p) {
                                p.setPen(QPen(kInk, 1.2));
                                p.setBrush(QColor(0x9A, 0xA4, 0xB0));
                                p.drawRoundedRect(QRectF(6, 2, 20, 28), 2, 2);
                                p.setBrush(QColor(0xDD, 0xEB, 0xF7));
                                p.drawRect(QRectF(9, 5, 14, 6));
                                p.setBrush(Qt::white);
                                for (int row = 0; row < 3; ++row)
                                  for (int col = 0; col < 3; ++col)
                                    p.drawRect(QRectF(9 + col * 5, 14 + row * 5, 3.5, 3.5));
                              }},
                             {"NOTE13.ICO",
                              [](QPainter& p) {
                                page(p, QRectF(4, 3, 20, 26));
                                p.setPen(QPen(kGold.darker(130), 1));
                                p.setBrush(kGold);
                                p.drawRect(QRectF(16, 14, 13, 13));
                              }},
                             {"NOTE15.ICO",
                              [](QPainter& p) {
                                page(p, QRectF(4, 3, 20, 26));
                                p.setPen(QPen(kRed, 3.5, Qt::SolidLine, Qt::RoundCap));
                                p.drawLine(QPointF(15, 15), QPointF(28, 28));
                                p.drawLine(QPointF(28, 15), QPointF(15, 28));
                              }},
                             {"Vcrprior.ico", arrow(false)},
                             {"Vcrnext.ico", arrow(true)},
                             {"DAVAZAD.ICO",
                              [](QPainter& p) {
                                // A box of stock with a price tag.
                                p.setPen(QPen(kInk, 1.2));
                                p.setBrush(kGold.lighter(115));
                                p.drawRect(QRectF(3, 10, 20, 18));
                                p.drawLine(QPointF(3, 10), QPointF(9, 4));
                                p.drawLine(QPointF(23, 10), QPointF(29, 4));
                                p.drawLine(QPointF(9, 4), QPointF(29, 4));
                                p.drawLine(QPointF(29, 4), QPointF(29, 22));
                                p.drawLine(QPointF(23, 28), QPointF(29, 22));
                                p.setBrush(Qt::white);
                                p.drawEllipse(QPointF(13, 19), 4, 4);
                              }},
                         });
}

// The cursors.
bool cursors(const QString& pics) {
  bool ok = true;
  // The windows' arrow, with a shadow that lifts it off the window.
  ok &= saveCursor(icon([](QPainter& p) {
                     QPolygonF arrow;
                     arrow << QPointF(1, 1) << QPointF(1, 21) << QPointF(6, 16) << QPointF(10, 25) << QPointF(13, 24)
                           << QPointF(9, 15) << QPointF(16, 15);
                     p.setPen(Qt::NoPen);
                     p.setBrush(QColor(0, 0, 0, 90));
                     p.drawPolygon(arrow.translated(2, 2));
                     p.setPen(QPen(Qt::black, 1));
                     p.setBrush(Qt::white);
                     p.drawPolygon(arrow);
                   }),
                   pics + "3dsarro.cur", 1, 1);
  // A gloved hand pointing up, for the main window's toolbar.
  ok &= saveCursor(icon([](QPainter& p) {
                     p.setPen(QPen(Qt::black, 1));
                     p.setBrush(Qt::white);
                     QPainterPath hand;
                     hand.addRoundedRect(QRectF(10, 1, 5, 16), 2.5, 2.5);
                     hand.addRoundedRect(QRectF(15, 9, 4, 10), 2, 2);
                     hand.addRoundedRect(QRectF(19, 10, 4, 9), 2, 2);
                     hand.addRoundedRect(QRectF(23, 11, 4, 9), 2, 2);
                     hand.addRoundedRect(QRectF(5, 13, 6, 4), 2, 2);
                     hand.addRoundedRect(QRectF(8, 15, 19, 12), 4, 4);
                     hand.setFillRule(Qt::WindingFill);
                     p.drawPath(hand.simplified());
                     p.fillRect(QRectF(10, 27, 17, 3), kSky);
                   }),
                   pics + "Glove.cur", 12, 1);
  // A magnifying glass over the preview's pages; the hot spot is the lens.
  ok &= saveCursor(icon([](QPainter& p) {
                     p.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap));
                     p.drawLine(QPointF(19, 19), QPointF(29, 29));
                     p.setPen(QPen(Qt::black, 2));
                     p.setBrush(QColor(0xDD, 0xEB, 0xF7, 200));
                     p.drawEllipse(QPointF(12, 12), 9, 9);
                     p.setPen(QPen(kInk, 1.5));
                     p.drawLine(QPointF(8, 12), QPointF(16, 12));
                     p.drawLine(QPointF(12, 8), QPointF(12, 16));
                   }),
                   pics + "Zoom.cur", 12, 12);
  return ok;
}

// The small pictures: the blue dot, the globe and the flashlight.
bool smallPictures(const QString& pics) {
  bool ok = true;
  const QImage dot = icon(ball(kSky)).scaled(12, 12, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  ok &= tolve::art::writeGif(dot, pics + "bluedot.gif");
  QImage globe = canvas(20, 20, Qt::transparent);
  paint(globe, [](QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kSky);
    p.drawEllipse(QPointF(10, 10), 8.5, 8.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGreen, 1.2));
    p.drawEllipse(QPointF(10, 10), 4, 8.5);
    p.drawLine(QPointF(1.5, 10), QPointF(18.5, 10));
    p.drawLine(QPointF(3, 5.5), QPointF(17, 5.5));
    p.drawLine(QPointF(3, 14.5), QPointF(17, 14.5));
  });
  ok &= tolve::art::writeGif(globe, pics + "globe5b.gif");
  QImage light = canvas(24, 24, Qt::transparent);
  paint(light, [](QPainter& p) {
    p.translate(12, 12);
    p.rotate(-45);
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(0x55, 0x55, 0x60));
    p.drawRoundedRect(QRectF(-3, -2, 6, 13), 1, 1);
    p.setBrush(kGold);
    QPainterPath head;
    head.moveTo(-3, -2);
    head.lineTo(-6, -9);
    head.lineTo(6, -9);
    head.lineTo(3, -2);
    head.closeSubpath();
    p.drawPath(head);
  });
  ok &= tolve::art::writeGif(light, pics + "flashlight.gif");
  std::printf("%sflashlight.gif\n", qPrintable(pics));
  return ok;
}

// The contacts and appointments windows.
bool contactsPictures(const QString& pics) {
  bool ok = saveIcons(pics, {
                                {"Calendar.ico", [](QPainter& p) { calendar(p, QRectF(3, 3, 26, 26)); }},
                                {"Erase02.ico",
                                 [](QPainter& p) {
                                   // An eraser over a struck-out line.
                                   p.setPen(QPen(kInk.lighter(150), 1.5));
                                   p.drawLine(QPointF(3, 27), QPointF(29, 27));
                                   p.translate(16, 15);
                                   p.rotate(-35);
                                   p.setPen(QPen(kInk, 1.2));
                                   p.setBrush(kRed.lighter(130));
                                   p.drawRoundedRect(QRectF(-12, -6, 14, 12), 2, 2);
                                   p.setBrush(kPaper);
                                   p.drawRoundedRect(QRectF(2, -6, 10, 12), 2, 2);
                                 }},
                                {"Phone07.ico",
                                 [](QPainter& p) {
                                   // A handset above its base.
                                   p.setPen(QPen(kInk, 1.4));
                                   p.setBrush(kGreen);
                                   p.drawRoundedRect(QRectF(5, 16, 22, 13), 3, 3);
                                   QPainterPath handset;
                                   handset.moveTo(3, 12);
                                   handset.cubicTo(6, 3, 26, 3, 29, 12);
                                   handset.lineTo(24, 14);
                                   handset.cubicTo(20, 9, 12, 9, 8, 14);
                                   handset.closeSubpath();
                                   p.drawPath(handset);
                                   p.setBrush(Qt::white);
                                   for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(11 + i * 5, 22.5), 1.5, 1.5);
                                 }},
                            });

  // The lists' picture buttons, 48 by 40.
  const std::pair<const char*, Draw> buttons[] = {
      {"email.gif", [](QPainter& p) { envelope(p, QRectF(6, 8, 36, 24), kPaper); }},
      {"www.gif",
       [](QPainter& p) {
         p.setPen(QPen(kInk, 1.2));
         p.setBrush(kSky);
         p.drawEllipse(QPointF(24, 16), 12, 12);
         p.setBrush(Qt::NoBrush);
         p.setPen(QPen(kGreen, 1.4));
         p.drawEllipse(QPointF(24, 16), 5, 12);
         p.drawLine(QPointF(12, 16), QPointF(36, 16));
         p.setPen(kInk);
         QFont f = p.font();
         f.setBold(true);
         f.setPixelSize(9);
         p.setFont(f);
         p.drawText(QRectF(0, 29, 48, 11), Qt::AlignCenter, QStringLiteral("www"));
       }},
      {"webpress.gif",
       [](QPainter& p) {
         // A printer with a page coming out.
         p.setPen(QPen(kInk, 1.2));
         p.setBrush(Qt::white);
         p.drawRect(QRectF(15, 4, 18, 14));
         p.setBrush(QColor(0x9A, 0xA4, 0xB0));
         p.drawRoundedRect(QRectF(7, 16, 34, 14), 3, 3);
         p.setBrush(Qt::white);
         p.drawRect(QRectF(14, 26, 20, 11));
         p.setPen(QPen(kInk.lighter(150), 1));
         for (int l = 0; l < 2; ++l) p.drawLine(QPointF(17, 30 + l * 3), QPointF(31, 30 + l * 3));
         p.setBrush(kGreen);
         p.setPen(Qt::NoPen);
         p.drawEllipse(QPointF(36, 20), 1.5, 1.5);
       }},
  };
  for (const auto& [name, draw] : buttons) {
    QImage img = canvas(48, 40, Qt::transparent);
    paint(img, draw);
    ok &= tolve::art::writeGif(img, pics + name);
  }
  return ok;
}

// The network panel and its windows.
bool networkPictures(const QString& pics) {
  bool ok = true;
  // The panel's wallpaper: grey stones set in mortar.
  QImage stone = canvas(122, 278, QColor(0x9A, 0x96, 0x8E));
  paint(stone, [](QPainter& p) {
    p.setPen(QPen(QColor(0x6E, 0x6A, 0x63), 2));
    unsigned seed = 7;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int row = 0; row < 14; ++row)
      for (int col = -1; col < 4; ++col) {
        const double x = col * 36 + (row % 2) * 18 + next() % 6, y = row * 20 + next() % 4;
        const int shade = 0xA8 + static_cast<int>(next() % 0x28);
        p.setBrush(QColor(shade, shade - 4, shade - 12));
        p.drawRoundedRect(QRectF(x, y, 32 + next() % 5, 17), 6, 6);
      }
  });
  ok &= save(stone, pics + "Stone.bmp", "BMP");

  auto tree = [](QPainter& p, bool upward) {
    // Three people linked as a tree; the upward one has its path marked.
    const QPointF top(16, 7), left(8, 25), right(24, 25);
    p.setPen(QPen(upward ? kRed : kInk, 2));
    p.drawLine(top, left);
    p.setPen(QPen(kInk, 2));
    p.drawLine(top, right);
    person(p, top + QPointF(0, -2), 10, upward ? kRed : kSky);
    person(p, left + QPointF(0, -2), 10, upward ? kRed : kGreen);
    person(p, right + QPointF(0, -2), 10, kGreen);
  };
  ok &= saveIcons(pics, {
                            {"Sponsor.ico",
                             [](QPainter& p) {
                               person(p, QPointF(12, 12), 16, kSky);
                               p.setPen(QPen(kGold, 3));
                               p.drawLine(QPointF(22, 22), QPointF(30, 22));
                               p.drawLine(QPointF(26, 18), QPointF(26, 26));
                             }},
                            {"zilla.ico", [tree](QPainter& p) { tree(p, false); }},
                            {"Upline.ico", [tree](QPainter& p) { tree(p, true); }},
                            {"View.ico",
                             [](QPainter& p) {
                               p.setPen(QPen(kInk, 3));
                               p.setBrush(kSky.lighter(160));
                               p.drawEllipse(QPointF(13, 13), 8, 8);
                               p.drawLine(QPointF(19, 19), QPointF(28, 28));
                             }},
                        });
  return ok;
}

// The bookmarks, the password keeper and the outside services.
bool referencePictures(const QString& pics) {
  bool ok = true;
  auto globe = [](QPainter& p, QPointF c, double r) {
    p.setPen(QPen(kInk, r / 10));
    p.setBrush(kSky);
    p.drawEllipse(c, r, r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGreen, r / 8));
    p.drawEllipse(c, r * 0.45, r);
    p.drawLine(c - QPointF(r, 0), c + QPointF(r, 0));
    p.drawLine(c + QPointF(-r * 0.87, -r * 0.5), c + QPointF(r * 0.87, -r * 0.5));
    p.drawLine(c + QPointF(-r * 0.87, r * 0.5), c + QPointF(r * 0.87, r * 0.5));
  };
  ok &= save(icon([globe](QPainter& p) { globe(p, QPointF(16, 16), 13); }), pics + "Earth.ico", "ICO");
  // The go-to-site button and the bookmark form's picture: a globe with an arrow into it.
  QImage world = canvas(120, 100, Qt::transparent);
  paint(world, [globe](QPainter& p) {
    globe(p, QPointF(60, 50), 40);
    p.setPen(QPen(kGold, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(104, 8), QPointF(78, 34));
    p.setBrush(kGold);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF() << QPointF(70, 42) << QPointF(74, 26) << QPointF(86, 38));
  });
  ok &= tolve::art::writeGif(world, pics + "Wrld.gif");
  // The bookmarks' background: a soft weave.
  QImage weave = canvas(64, 64, QColor(0xE8, 0xEE, 0xF4));
  paint(weave, [](QPainter& p) {
    p.setPen(QPen(QColor(0xD3, 0xDC, 0xE8), 3));
    for (int i = -64; i < 128; i += 12) {
      p.drawLine(QPointF(i, 0), QPointF(i + 64, 64));
      p.drawLine(QPointF(i + 64, 0), QPointF(i, 64));
    }
  });
  ok &= save(weave, pics + "Tile_24.bmp", "BMP");
  ok &= saveCursor(icon([](QPainter& p) {
                     p.setPen(QPen(Qt::black, 1));
                     p.setBrush(kGold);
                     QPolygonF arrow;
                     arrow << QPointF(1, 1) << QPointF(1, 21) << QPointF(6, 16) << QPointF(10, 25) << QPointF(13, 24)
                           << QPointF(9, 15) << QPointF(16, 15);
                     p.drawPolygon(arrow);
                   }),
                   pics + "Arrow_1.cur", 1, 1);
  ok &= saveCursor(icon([](QPainter& p) {
                     p.setPen(QPen(Qt::black, 1));
                     p.setBrush(Qt::white);
                     QPainterPath finger;
                     finger.addRoundedRect(QRectF(12, 1, 6, 18), 3, 3);
                     finger.addRoundedRect(QRectF(8, 14, 18, 15), 5, 5);
                     finger.setFillRule(Qt::WindingFill);
                     p.drawPath(finger.simplified());
                   }),
                   pics + "Finger.cur", 15, 1);

  // The outside services' window: each picture drawn at its own size.
  auto banner = [](int w, int h, QColor back, QColor ink, const QString& words, int px) {
    QImage img = canvas(w, h, back);
    paint(img, [&](QPainter& p) {
      QFont f = p.font();
      f.setBold(true);
      f.setPixelSize(px);
      p.setFont(f);
      p.setPen(ink);
      p.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, words);
    });
    return img;
  };
  ok &= tolve::art::writeGif(banner(363, 95, kInk, Qt::white, QStringLiteral("HotSend"), 56), pics + "logobig.gif");
  QImage free = canvas(93, 92, Qt::transparent);
  paint(free, [](QPainter& p) {
    p.setPen(QPen(kRed.darker(130), 3));
    p.setBrush(kRed);
    QPolygonF star;
    for (int k = 0; k < 24; ++k) {
      const double a = k * M_PI / 12, r = k % 2 ? 36 : 44;
      star << QPointF(46.5 + r * std::cos(a), 46 + r * std::sin(a));
    }
    p.drawPolygon(star);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(18);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 93, 92), Qt::AlignCenter, QStringLiteral("It's\nFree"));
  });
  ok &= tolve::art::writeGif(free, pics + "itsfree.gif");
  ok &= tolve::art::writeGif(banner(308, 42, kPaper, kInk, QStringLiteral("E-mail or fax any report"), 22),
                             pics + "subsub.gif");
  ok &= tolve::art::writeGif(banner(369, 92, kGreen, Qt::white, QStringLiteral("Get your fax number"), 36),
                             pics + "get.gif");
  ok &= tolve::art::writeGif(banner(169, 42, Qt::white, kRed, QStringLiteral("eFax"), 32), pics + "eFaxlogo.gif");
  ok &= tolve::art::writeGif(banner(310, 35, kGold, kInk, QStringLiteral("Sign up now"), 22), pics + "signup.gif");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tolve-mkart <resources folder>\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QDir root(QString::fromLocal8Bit(argv[1]));
  root.mkpath(QStringLiteral("pictures"));
  root.mkpath(QStringLiteral("sounds"));
  const QString pics = root.filePath(QStringLiteral("pictures/"));
  bool ok = true;
  for (bool (*family)(const QString&) :
       {mainWindowTiles, splashPicture, mainWindowIcons, namesIcons, sharedIcons, ordersIcons, cursors, smallPictures,
        contactsPictures, networkPictures, referencePictures})
    ok &= family(pics);
  QFile wav(root.filePath(QStringLiteral("sounds/Chimes.wav")));
  ok &= wav.open(QIODevice::WriteOnly) && wav.write(chime()) > 0;
  return ok ? 0 : 1;
}