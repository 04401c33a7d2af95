// Every window the program has, on a real display with its window manager and
// a few records in every file: each one reads cleanly. No control's text is
// cut (a text may be drawn condensed, as fitted_text.h allows), no control
// lies over another's text, the window has a title of its own and is whole
// on the screen (search forms as they search); the
// resizable ones also after being made larger and brought back. Each
// procedure's window is opened through the procedure, the program's other
// windows (pop-ups, progress windows, the preview kit) from their structures.
//
// The same walk runs on a screen of 1024 x 768 and at a scale factor of 1.5,
// each in a test program of its own (this one, started again on a display of
// that size). A window that does not read cleanly is kept as a picture in
// screenshots/screens/<setting>/; TOLVE_KEEP_SCREENS=1 keeps every window.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "app/procedures.h"
#include "platform/ui/qt/fitted_text.h"
#include "platform/ui/qt/list_view.h"
#include "platform/ui/qt/sheet_widget.h"
#include "platform/ui/runtime.h"
#include "platform/ui/structure.h"
#include "platform/values/date.h"
#include "resources/resources.h"
#include "tests/desktop/desktop_fixture.h"
#include "tools/mkplf/product_source.h"

namespace tolve::testing {
namespace {

using ui::qt::fittedWidth;
using ui::qt::ListView;

QString withoutMnemonic(QString text) {
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
  return text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
}

std::string quoted(const QString& text) { return "\"" + text.simplified().toStdString() + "\""; }

// A text that is a field's name as the program knows it ("HEL:KeyHelp"), not
// a caption a user reads.
bool fieldName(const QString& text) {
  static const QRegularExpression name(QStringLiteral("^[A-Z][A-Za-z]{2}:[A-Z][A-Za-z0-9]*$"));
  return name.match(text.trimmed()).hasMatch();
}

// What one window shows, and what does not read cleanly in it: a text cut
// by its control's edges (beyond the condensing fitted_text.h allows), a
// text under a control that covers it (one above it that paints its place:
// a label, a button, an entry, a list, a picture, a sheet's tab), two texts
// drawn over each other, and a window not whole on its screen.
class Reading {
 public:
  Reading(ui::Window& w, ui::qt::QtBackend& b) : w_(w), b_(b) {}

  std::vector<std::string> problems() {
    for (int n : w_.order()) {
      QWidget* c = b_.widget(w_, n);
      if (!c || !c->isVisible() || !w_.isVisible(n)) continue;
      look(n, c);
    }
    overlaps();
    onScreen();
    titled();
    return problems_;
  }

 private:
  // A text a control draws, or a place it paints over what lies beneath.
  struct Area {
    int control;
    QString text;  // empty for a painted place
    QRect at;      // on the client area
    int depth;     // its place in the stack: higher is above
  };
  std::string name(int n) const { return w_.control(n) ? w_.control(n)->use : std::to_string(n); }
  void cut(int n, const QString& text, int need, int room) {
    problems_.push_back(name(n) + " " + quoted(text) + " needs " + std::to_string(need) + " px, has " +
                        std::to_string(room));
  }
  QRect onClient(QWidget* c, QRect r) const { return QRect(c->mapTo(b_.client(w_), r.topLeft()), r.size()); }
  // Where a control lies in the stack of the client area's children.
  int depth(QWidget* c) const {
    QWidget* client = b_.client(w_);
    while (c && c->parentWidget() != client) c = c->parentWidget();
    return c ? static_cast<int>(client->children().indexOf(c)) : -1;
  }
  void text(int n, QWidget* c, const QString& t, const QRect& r, bool transparent) {
    (transparent ? overlaid_ : texts_).push_back({n, t, onClient(c, r), depth(c)});
  }
  void paints(int n, QWidget* c, const QRect& r) { painted_.push_back({n, QString(), onClient(c, r), depth(c)}); }
  // The ink of `t`, a line of `fm` centred down `r` across its width.
  static QRect line(const QRect& r, const QFontMetrics& fm, const QString& t) {
    const int baseline = r.top() + (r.height() - fm.height()) / 2 + fm.ascent();  // as Qt centres a line
    const QRect ink = fm.tightBoundingRect(t.isEmpty() ? QStringLiteral("Xg") : t);
    return QRect(r.left(), baseline + ink.top(), r.width(), ink.height());
  }

  void look(int n, QWidget* c) {
    rawNames(n, c);
    const QFontMetrics fm(c->font());
    const ui::Control* control = w_.control(n);
    const bool trn = control && std::any_of(control->attributes.begin(), control->attributes.end(),
                                            [](const ui::Attribute& a) { return a.name == "TRN"; });
    if (auto* l = qobject_cast<QLabel*>(c)) {
      if (l->autoFillBackground()) paints(n, c, l->rect());
      if (l->text().trimmed().isEmpty()) return;
      QString shown = l->buddy() ? withoutMnemonic(l->text()) : l->text();
      while (shown.back().isSpace()) shown.chop(1);  // blanks at its end need no room
      const QRect room = l->contentsRect();
      const QRect lines = fm.boundingRect(room, Qt::TextWordWrap, shown);
      if (room.height() >= 2 * fm.height() && lines.width() <= room.width() &&
          lines.height() <= room.height() + fm.descent()) {
        text(n, c, shown, lines, !l->autoFillBackground());
        return;
      }
      const int need = fittedWidth(fm, shown, room.width());
      if (need > room.width()) cut(n, shown, need, room.width());
      if (room.height() < fm.ascent())
        problems_.push_back(name(n) + " " + quoted(shown) + " is " + std::to_string(room.height()) +
                            " px high, its letters " + std::to_string(fm.ascent()));
      const Qt::Alignment align = l->alignment() & Qt::AlignHorizontal_Mask ? l->alignment() : Qt::AlignLeft;
      const QRect across = QStyle::alignedRect(Qt::LeftToRight, align | Qt::AlignVCenter,
                                               QSize(std::min(need, room.width()), room.height()), room);
      // Word by word: a structure may put a picture in the blanks between them.
      const double scale =
          std::min(1.0, static_cast<double>(across.width()) / std::max(1, fm.horizontalAdvance(shown)));
      for (qsizetype at = 0; at < shown.size();) {
        while (at < shown.size() && shown[at].isSpace()) ++at;
        qsizetype end = at;
        while (end < shown.size() && !shown[end].isSpace()) ++end;
        if (end == at) break;
        const QString word = shown.mid(at, end - at);
        const int left = across.left() + static_cast<int>(fm.horizontalAdvance(shown.left(at)) * scale);
        const int width = std::max(1, static_cast<int>(fm.horizontalAdvance(word) * scale));
        text(n, c, shown, line(QRect(left, across.top(), width, across.height()), fm, word), !l->autoFillBackground());
        at = end;
      }
    } else if (auto* b = qobject_cast<QPushButton*>(c)) {
      const QString shown = withoutMnemonic(b->text());
      if (!trn) paints(n, c, b->rect());
      if (shown.trimmed().isEmpty()) return;
      const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
      const QRect inside = b->rect().adjusted(frame + 1, frame + 1, -frame - 1, -frame - 1);
      const QRect lines = fm.boundingRect(inside, Qt::AlignCenter | Qt::TextWordWrap, shown);
      if (inside.height() >= 2 * fm.height() && inside.contains(lines)) {
        text(n, c, shown, lines, trn);
        return;
      }
      const int need = fittedWidth(fm, shown, inside.width());
      // A button with no room for its text shows its icon alone.
      if (need > inside.width() && b->icon().isNull()) cut(n, shown, need, inside.width());
      text(n, c, shown,
           line(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                    QSize(std::min(need, inside.width()), inside.height()), inside),
                fm, shown),
           trn);
    } else if (qobject_cast<QCheckBox*>(c) || qobject_cast<QRadioButton*>(c)) {
      // Its text beside its mark, drawn over what lies beneath.
      auto* b = static_cast<QAbstractButton*>(c);
      const QString shown = withoutMnemonic(b->text());
      QStyleOptionButton option;
      option.initFrom(b);
      option.text = b->text();
      const bool radio = qobject_cast<QRadioButton*>(c) != nullptr;
      const QRect room =
          b->style()->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, b);
      if (shown.trimmed().isEmpty()) return;
      const int need = fittedWidth(fm, shown, room.width());
      if (need > room.width()) cut(n, shown, need, room.width());
      text(n, c, shown, line(QRect(room.left(), 0, std::min(need, room.width()), b->height()), fm, shown), true);
    } else if (auto* g = qobject_cast<QGroupBox*>(c)) {
      const QString shown = withoutMnemonic(g->title());
      if (shown.trimmed().isEmpty()) return;
      const int need = fm.horizontalAdvance(shown) + 2 * fm.averageCharWidth();
      if (need > g->width()) cut(n, shown, need, g->width());
      text(n, c, shown, line(QRect(fm.averageCharWidth(), 0, fm.horizontalAdvance(shown), fm.height()), fm, shown),
           true);
    } else if (auto* sheet = dynamic_cast<ui::qt::SheetWidget*>(c)) {
      for (int i = 0; i < sheet->count(); ++i) {
        const QRect tab = sheet->tabArea(i);
        const QString shown = withoutMnemonic(sheet->tabText(i));
        if (shown.trimmed().isEmpty()) continue;  // nothing to read (a sheet of blank tabs shows none)
        if (tab.isEmpty()) {
          problems_.push_back(name(n) + " tab " + quoted(shown) + " is out of sight (scrolled off its sheet)");
          continue;
        }
        painted_.push_back({n, QString(), onClient(c, tab), depth(c)});
        // Across a tab down the side its text reads upwards.
        const bool down = sheet->tabPosition() == QTabWidget::West;
        const QRect ink = down ? tab : line(tab, fm, shown);
        texts_.push_back({n, shown, onClient(c, ink), depth(c)});
      }
    } else if (auto* list = dynamic_cast<ListView*>(c)) {
      paints(n, c, c->rect());
      text(n, list->viewport(), QStringLiteral("(its rows)"), list->viewport()->rect(), false);
      // Columns the structure puts past the list's right edge are not looked at.
      const int edge = list->viewport()->width();
      for (int col = 1; col <= list->headers().size(); ++col) {
        const QString& h = list->headers()[col - 1];
        const QRect room = list->headerTextRect(col);
        if (room.right() >= edge || h.isEmpty()) continue;
        const int need = fittedWidth(fm, h, room.width());
        if (need > room.width()) cut(n, h, need, room.width());
      }
      acrossColumns(n, list);
      // A value is meant to show whole when its column is as wide as its
      // characters at their widest (digits and capitals: 3.5 dialog units
      // each); a longer one (a long name in a narrow column) may be cut.
      const std::vector<ui::Window::Column> columns = w_.columns(n);
      auto meantWhole = [&](int col, const QString& value) {
        const size_t c = static_cast<size_t>(col - 1);
        return c >= columns.size() || value.size() * 7 <= columns[c].width * 2;
      };
      for (int row = 1; row <= static_cast<int>(list->rows().size()) && row <= list->visibleRows(); ++row) {
        const ui::qt::ListRow& r = list->rows()[static_cast<size_t>(row - 1)];
        for (int col = 1; col <= r.cells.size(); ++col) {
          const QRect room = list->cellTextRect(row, col);
          const QString& cell = r.cells[col - 1];
          if (cell.isEmpty() || room.isEmpty() || room.right() >= edge || !meantWhole(col, cell)) continue;
          const int need = fittedWidth(fm, cell, room.width());
          if (need > room.width())
            problems_.push_back(name(n) + " row " + std::to_string(row) + " column " + std::to_string(col) + " " +
                                quoted(cell) + " needs " + std::to_string(need) + " px, has " +
                                std::to_string(room.width()));
        }
      }
    } else if (qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c) || qobject_cast<QAbstractSpinBox*>(c)) {
      paints(n, c, c->rect());
      // What is typed: inside its frame, one line high.
      const int frame = c->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, c);
      text(n, c, QStringLiteral("(what is typed)"), line(c->rect().adjusted(frame + 1, 0, -frame - 1, 0), fm, {}),
           false);
    } else if (control && control->kind == ui::ControlKind::Image) {
      paints(n, c, c->rect());
    }
  }

  // A caption, tab, heading or title that shows a field's name.
  void rawNames(int n, QWidget* c) {
    QStringList shown;
    if (auto* l = qobject_cast<QLabel*>(c)) shown << l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(c)) shown << withoutMnemonic(b->text());
    if (auto* g = qobject_cast<QGroupBox*>(c)) shown << withoutMnemonic(g->title());
    if (auto* sheet = dynamic_cast<ui::qt::SheetWidget*>(c))
      for (int i = 0; i < sheet->count(); ++i) shown << withoutMnemonic(sheet->tabText(i));
    if (auto* list = dynamic_cast<ListView*>(c)) shown << list->headers();
    for (const QString& s : shown)
      if (fieldName(s)) problems_.push_back(name(n) + " shows the field's name " + quoted(s));
  }
  // Columns together wider than their list scroll across, and its last
  // column comes whole into view at the end.
  void acrossColumns(int n, ListView* list) {
    const int columns = list->columnCount();
    if (columns == 0) return;
    QScrollBar* across = list->horizontalScrollBar();
    const int was = across->value();
    across->setValue(0);
    const int edge = list->viewport()->width();
    if (list->headerTextRect(columns).right() < edge) return;  // they fit
    if (!across->isVisible()) {
      problems_.push_back(name(n) + " has columns past its right edge and no horizontal scroll bar");
      return;
    }
    across->setValue(across->maximum());
    if (list->headerTextRect(columns).right() >= edge)
      problems_.push_back(name(n) + " keeps its last column out of sight when scrolled to the end");
    across->setValue(was);
  }

  // Texts under a control that paints over them, and texts drawn over each other.
  void overlaps() {
    std::set<std::pair<int, int>> told;
    auto report = [&](const Area& a, const Area& b, const char* how) {
      if (a.control == b.control || !a.at.intersects(b.at) || !told.insert({a.control, b.control}).second) return;
      problems_.push_back(name(a.control) + " " + quoted(a.text) + how + name(b.control) +
                          (b.text.isEmpty() ? std::string() : " " + quoted(b.text)));
    };
    for (const Area& a : texts_) {
      for (const Area& b : painted_)
        if (b.depth > a.depth) report(a, b, " is covered by ");
      for (const Area& b : overlaid_) report(a, b, " runs into ");
    }
    for (const Area& a : overlaid_) {
      for (const Area& b : painted_)
        if (b.depth > a.depth) report(a, b, " is covered by ");
      for (const Area& b : overlaid_)
        if (a.control < b.control) report(a, b, " runs into ");
    }
  }

  // A window without a title shows the program's file name in its title bar,
  // and one too long for its title bar is cut by the window manager: the
  // title in bold beside the bar's icon and three buttons, each about as
  // wide as the bar is high, must fit the frame.
  void titled() {
    QWidget* f = b_.frame(w_);
    const QString title = f->windowTitle().trimmed();
    if (title.isEmpty()) return problems_.push_back("the window has no title of its own");
    if (fieldName(title)) problems_.push_back("the title shows the field's name " + quoted(title));
    if (f->windowFlags() & Qt::FramelessWindowHint) return;
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int bar = std::max(16, f->geometry().top() - f->frameGeometry().top());
    const int need = QFontMetrics(bold).horizontalAdvance(title) + 4 * bar + 16;
    if (f->frameGeometry().width() < need)
      problems_.push_back("the title " + quoted(title) + " needs " + std::to_string(need) + " px, the window is " +
                          std::to_string(f->frameGeometry().width()));
  }
  void onScreen() {
    QWidget* f = b_.frame(w_);
    const QRect screen = screenArea(f);
    if (!screen.contains(f->frameGeometry()))
      problems_.push_back("the window (" + toString(f->frameGeometry()) + ") is not whole on the screen (" +
                          toString(screen) + ")");
  }
  static std::string toString(const QRect& r) {
    std::ostringstream s;
    PrintTo(r, &s);
    return s.str();
  }

  ui::Window& w_;
  ui::qt::QtBackend& b_;
  std::vector<Area> texts_;     // texts drawn on a background of their control's own
  std::vector<Area> overlaid_;  // texts drawn over what lies beneath them
  std::vector<Area> painted_;   // places painted over what lies beneath
  std::vector<std::string> problems_;
};

class Screens : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped() || !here()) return;
    RegisterProgramProcedures(registry);
    writeProductFile();
    fillFiles();
  }

  // The product file the program ships with: its texts as a user reads them.
  void writeProductFile() {
    if (PLF.isOpen()) PLF.close();
    std::ifstream in(std::string(TOLVE_SOURCE_DIR) + "/resources/product/product.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    mkplf::ProductSource source;
    std::string error;
    ASSERT_TRUE(mkplf::parseProductSource(text.str(), source, error)) << error;
    std::filesystem::remove(dir_ / "data" / "PLF.TPS");
    ASSERT_TRUE(mkplf::writeProductFile(source, (dir_ / "data" / "PLF.TPS").string(), error)) << error;
  }

  // A few records in every file the windows list, one of them with every
  // field as wide as it goes.
  void fillFiles() {
    addNames({{"Anna", "Smith", "Smith Bakery & Cafe", "Peoria", "IL", "61602"},
              {"Carl", "Ames", "Ames Tools", "Albuquerque", "NM", "87101"},
              {"Mary", "Jablonski-Meyer", "Northern Lights Distributing", "Springfield", "MA", "01101-2345"}});
    // Contacts and appointments to list, the first row highlighted.
    AcquireFile(MAIL);
    MAIL.setRecordOrder();
    while (MAIL.next() == 0) {
      MAIL.ContDay = date::today();
      MAIL.FollowUp = "Call Back";
      MAIL.AppointmentDate = std::to_string(date::today());
      MAIL.AppointmentTime = "10:30";
      MAIL.AM = "AM";
      MAIL.AppointmentSubject = "Spring order";
      ASSERT_EQ(MAIL.put(), 0);
    }
    ReleaseFile(MAIL);
    struct Check {
      const char *first, *last, *company, *city, *state, *zip, *number, *amount, *left;
    };
    const std::vector<Check> checks = {
        {"Anna", "Smith", "Smith Bakery & Cafe", "Peoria", "IL", "61602", "1001", "25.50", "12"},
        {"Mary", "Jablonski-Meyer", "Northern Lights Distributing", "Springfield", "NM", "01101", "1002", "99999.99",
         "3"}};
    long id = 0;
    addRecords(CHECKS, checks, [&](const Check& c) {
      CHECKS.FirstName = c.first;
      CHECKS.LastName = c.last;
      CHECKS.CompanyName = c.company;
      CHECKS.City = c.city;
      CHECKS.State = c.state;
      CHECKS.Zip = c.zip;
      CHECKS.CheckNumber = c.number;
      CHECKS.Amount = *Decimal::parse(c.amount);
      CHECKS.MonthlyAmount = *Decimal::parse(c.amount);
      CHECKS.CheckDate = date::fromMDY(10, 14, 2026);
      CHECKS.CheckID = Decimal(++id);
      CHECKS.Done = "Y";
      CHECKS.DraftDay = "15";
      CHECKS.DraftsLeft = c.left;
    });
    addRecords(BLANK, checks, [&](const Check& c) {
      BLANK.FirstName = c.first;
      BLANK.LastName = c.last;
      BLANK.CompanyName = c.company;
      BLANK.CheckNumber = c.number;
      BLANK.Amount = *Decimal::parse(c.amount);
      BLANK.CheckID = Decimal(++id);
    });
    addRecords(COMPANY, std::vector<int>{1, 2}, [](int i) {
      COMPANY.CompanyName = i == 1 ? "Smith Bakery & Cafe" : "Northern Lights Distributing";
      COMPANY.Address = "1200 North Michigan Avenue";
      COMPANY.CityStateZip = "Chicago, IL 60611";
      COMPANY.Phone = Decimal(3125550100LL + i);
      COMPANY.SalesTax = *Decimal::parse("0.06500");
    });
    addRecords(ORDERS, checks, [&](const Check& c) {
      ORDERS.FirstName = c.first;
      ORDERS.LastName = c.last;
      ORDERS.Company = c.company;
      ORDERS.City = c.city;
      ORDERS.State = c.state;
      ORDERS.Zip = std::string(c.zip).substr(0, 5);
      ORDERS.OrderDate = date::fromMDY(10, 14, 2026);
      ORDERS.InvoiceNumber = ++id;
      ORDERS.Total = *Decimal::parse(c.amount);
      ORDERS.Balance = c.amount;
    });
    addRecords(INVENTOR, std::vector<int>{1, 2, 3}, [](int i) {
      INVENTOR.Item = "ITEM-00" + std::to_string(i);
      INVENTOR.Disc = "Vitamin pack number " + std::to_string(i);
      INVENTOR.Price = *Decimal::parse("1234.56");
    });
    addRecords(ZIP, std::vector<int>{1, 2, 3}, [](int i) {
      ZIP.City = i == 1 ? "Springfield" : i == 2 ? "Albuquerque" : "Peoria";
      ZIP.State = i == 1 ? "IL" : i == 2 ? "NM" : "IL";
      ZIP.Zip = i == 1 ? "62701" : i == 2 ? "87101" : "61602";
      ZIP.Population = Decimal(int64_t{1234567} * i);
    });
    addRecords(AREACODE, std::vector<int>{1, 2}, [](int i) {
      AREACODE.AreaCode = Decimal(i == 1 ? 505 : 309);
      AREACODE.State = i == 1 ? "NM" : "IL";
      AREACODE.City = i == 1 ? "Albuquerque" : "Peoria";
      AREACODE.TimeZone = i == 1 ? "Mountain" : "Central";
    });
    addRecords(HELP, std::vector<int>{1, 2, 3}, [](int i) {
      HELP.Help = i == 1 ? "Adding a name" : i == 2 ? "Printing checks" : "Monthly drafts";
      HELP.HelpInfo = "How it is done.";
    });
    addRecords(INFORMAT, std::vector<int>{1, 2}, [](int i) {
      INFORMAT.InformationFile = i == 1 ? "Suppliers" : "Meetings";
      INFORMAT.Info = "Notes.";
    });
    addRecords(WEB, std::vector<int>{1, 2}, [](int i) {
      WEB.SiteName = i == 1 ? "Weather" : "Bank";
      WEB.URL = i == 1 ? "https://weather.example.org" : "https://bank.example.org";
      WEB.General = "X";
    });
    addRecords(PAYEE, std::vector<int>{1, 2}, [](int i) {
      PAYEE.PayTo = i == 1 ? "Smith Bakery & Cafe" : "Northern Lights Distributing";
      PAYEE.Address = "1200 North Michigan Avenue";
      PAYEE.CityStateZip = "Chicago, IL 60611";
    });
    addRecords(CARDS, std::vector<int>{1, 2}, [](int i) {
      CARDS.BusinessName = i == 1 ? "Smith Bakery & Cafe" : "Northern Lights Distributing";
      CARDS.Name = i == 1 ? "Anna Smith" : "Mary Jablonski-Meyer";
      CARDS.Title = "Owner";
      CARDS.Phone = "309-555-0100";
    });
  }

  // Opens every window of the program and gathers what does not read cleanly.
  void walk(const std::string& setting) {
    const QString folder = QStringLiteral("screenshots/screens/") + QString::fromStdString(setting);
    QDir(folder).removeRecursively();
    const bool keepAll = qEnvironmentVariable("TOLVE_KEEP_SCREENS") == QLatin1String("1");
    std::set<std::string> seen;
    std::vector<std::string> unread;
    // What one window shows, once it is on the screen and settled.
    auto look = [&](ui::Window& w, const std::string& when, bool textsOnly = false) {
      QWidget* f = frame(w);
      (void)QTest::qWaitForWindowExposed(f, 30000);
      settled(f);
      std::vector<std::string> found;
      for (const std::string& p : Reading(w, *backend).problems())
        if (!kept(w.name(), p) && (!textsOnly || p.find(" needs ") != std::string::npos)) found.push_back(p);
      const std::string title = w.name() + when;
      if (found.empty() && !keepAll) return;
      QDir().mkpath(folder);
      QString file = QString::fromStdString(title);
      file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]+")), QStringLiteral("_"));
      const QString path = folder + QLatin1Char('/') + file + QStringLiteral(".png");
      // The screen's pixels, the window's place in the program's (a scale factor apart).
      const QImage screen = screenshot();
      const qreal scale = f->devicePixelRatioF();
      const QRect at = f->frameGeometry();
      screen.copy(QRect(at.topLeft() * scale, at.size() * scale).intersected(screen.rect())).save(path);
      for (const std::string& p : found)
        unread.push_back(title + ": " + p + "  [" + QDir::current().absoluteFilePath(path).toStdString() + "]");
    };
    // A resizable window is made larger, then brought back to its size; it is
    // looked at once the program has laid it out again.
    struct Resizing {
      int stage = 0;  // 1: made larger, 2: brought back
      QSize design;   // its client area as it opened
    };
    std::map<std::string, Resizing> resizing;
    auto resize = [&](ui::Window& w, QSize to) {
      QWidget* f = frame(w);
      QWidget* client = backend->client(w);
      f->resize(f->size() - client->size() + to);
      // The runtime learns the new size before the program goes on.
      waitUntil([&] { return client->size() == to; }, std::chrono::seconds(30));
    };
    bool busy = false;
    backend->setWaitHook([&](ui::Window& w) {
      QWidget* f = frame(w);
      if (!f || busy) return;
      busy = true;
      Resizing& r = resizing[w.name()];
      if (!seen.count(w.name())) {
        seen.insert(w.name());
        look(w, "");
        if (w.propertyInt(0, ui::PropResizable) && !w.propertyInt(0, ui::PropMaximized)) {
          r.stage = 1;
          r.design = backend->client(w)->size();
          resize(w, r.design * 5 / 4);
          busy = false;
          return;
        }
      } else if (r.stage == 1) {
        // Made larger, the strategies of the window's resizer place its
        // controls: its texts must still read.
        look(w, " (made larger)", true);
        r.stage = 2;
        resize(w, r.design);
        busy = false;
        return;
      } else if (r.stage == 2) {
        look(w, " (brought back)");
      }
      r.stage = 0;
      ui::UnwindEventLoops();
      f->close();
      busy = false;
    });
    // Message boxes and dialogs of Qt's own are answered as they come.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        if (box->escapeButton())
          box->escapeButton()->click();
        else
          box->reject();
      } else if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        d->reject();
      }
    });
    answer.start(50);
    for (std::string_view p : ProcedureNames()) {
      const std::string procedure(p);
      if (!resources::read("windows/" + procedure + ".win")) continue;  // a report or a process
      // Forms open to add a record, select browses to choose one, search
      // forms to search (their match-type signs beside their entries).
      globals().ProcedureRequest = procedure.find("Search") != std::string::npos                 ? Request::Search
                                   : procedure.rfind("Update", 0) == 0                           ? Request::Insert
                                   : procedure.rfind("Select", 0) == 0 || procedure == "Sponsor" ? Request::Select
                                                                                                 : Request::None;
      CallProcedure(procedure);
    }
    answer.stop();
    backend->setWaitHook({});
    // The windows no procedure opened here: from their structures.
    for (const std::string& path : resources::list("windows/")) {
      const std::string structure = path.substr(8, path.size() - 8 - 4);  // "windows/" ... ".win"
      if (structure.rfind("Test", 0) == 0 || structure == "Sample") continue;
      bool first = true;
      for (const ui::Record& r : ui::parseWindows(*resources::read(path), path)) {
        const ui::Attribute* label = r.attribute("LABEL");
        auto w = ui::LoadWindow(structure, {}, label ? label->arg(0) : std::string());
        // A procedure's window is named after the procedure.
        const bool opened = seen.count(w->name()) || (first && seen.count(structure));
        first = false;
        if (opened) continue;
        ui::OpenWindowStructure(*w);
        ui::DisplayControls(*w, 0, 0);
        look(*w, "");
        ui::CloseWindowStructure(*w);
      }
    }
    std::string all;
    for (const std::string& u : unread) all += "\n  " + u;
    EXPECT_TRUE(unread.empty()) << unread.size() << " things do not read cleanly (" << setting << "):" << all;
  }

  // This test again in a program of its own on a display of `screen`
  // ("1024x768x24") at `scale`; its failures are this test's.
  void walkElsewhere(const std::string& screen, const std::string& scale) {
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ::setenv("TOLVE_TEST_SCREEN", screen.c_str(), 1);
    ::setenv("QT_SCALE_FACTOR", scale.c_str(), 1);
    ::setenv("TOLVE_SCREENS_HERE", "1", 1);
    std::string output;
    const int code =
        runCommand({"/proc/self/exe", "--gtest_filter=Screens." + test}, &output, std::chrono::minutes(14));
    ::unsetenv("TOLVE_TEST_SCREEN");
    ::unsetenv("QT_SCALE_FACTOR");
    ::unsetenv("TOLVE_SCREENS_HERE");
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
  }
  static bool here() { return qEnvironmentVariable("TOLVE_SCREENS_HERE") == QLatin1String("1"); }

  // What the structures themselves ask for, and so stays as it is: the
  // window, the start of what is found, and why.
  struct Kept {
    const char* window;
    const char* found;
    const char* why;
  };
  static bool kept(const std::string& window, const std::string& found) {
    static const Kept all[] = {
        {"UpdateVEKForm", "?Sheet tab \"General (cont. 4 )\" is out of sight",
         "five tabs together wider than their sheet: the last is reached by the sheet's arrows"},
    };
    for (const Kept& k : all)
      if (window.rfind(k.window, 0) == 0 && found.rfind(k.found, 0) == 0) return true;
    return false;
  }
};

// At 1024 x 768, the smallest screen the program is made for.
TEST_F(Screens, EveryWindowReadsCleanlyAt1024x768) {
  if (here())
    walk("1024x768");
  else
    walkElsewhere("1024x768x24", "1");
}

// At a scale factor of 1.5 on a screen of 1920 x 1080 (1280 x 720 to the program).
TEST_F(Screens, EveryWindowReadsCleanlyAtScale1_5) {
  if (here())
    walk("scale-1.5");
  else
    walkElsewhere("1920x1080x24", "1.5");
}

}  // namespace
}  // namespace tolve::testing
