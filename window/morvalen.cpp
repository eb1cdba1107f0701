#include "morvalen.h"

#include <QButtonGroup>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegion>
#include <QScreen>
#include <QShowEvent>
#include <QString>
#include <QWindow>

#include <algorithm>

#include "accessibility.h"
#include "catalogue.h"
#include "design.h"
#include "focus_mark.h"
#include "lines.h"
#include "look.h"
#include "period_button.h"
#include "period_frame.h"
#include "report_selection.h"

namespace morvalen {

namespace {

// Named as a PNG with detection off, the icon is read by the built-in reader
// alone; otherwise every image-format plugin is loaded first to be asked.
QIcon WindowIcon() {
    QImageReader reader(QStringLiteral(":/morvalen/morvalen.png"), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage picture = reader.read();
    if (picture.isNull())
        qWarning("morvalen: cannot read the window icon: %s", qPrintable(reader.errorString()));
    return {QPixmap::fromImage(picture)};
}

}  // namespace

Morvalen::Morvalen(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Morvalen"));
    // Before the controls exist, so that none of them loads the default font
    // first to measure its text (the frame does, for its title).
    setFont(WindowFont());
    CreateControls();
    NameControls();
    PlaceControls();
    ApplyLook();
    report_->setFocus();
    new FocusMark(*this);
    MakeAccessible(*this, *report_, *optionGroup_);
}

Morvalen::~Morvalen() = default;

void Morvalen::CreateControls() {
    setWindowTitle(QString::fromUtf8(design::kCaption));
    setWindowIcon(WindowIcon());

    labels_[0] = new QLabel(QStringLiteral("Morvalen"), this);
    labels_[1] = new QLabel(QStringLiteral("Писатели/поети"), this);
    for (QLabel* label : labels_) label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    frame_ = new PeriodFrame(QStringLiteral("Периоди"), this);
    optionGroup_ = new QButtonGroup(this);
    for (std::size_t k = 0; k < options_.size(); ++k) {
        auto* button = new PeriodButton(QString::fromUtf8(catalogue::kPeriodTitles[k]), frame_);
        options_[k] = button;
        optionGroup_->addButton(button, static_cast<int>(k));
    }
    KeepKeyboardStopOnChecked(*optionGroup_);

    for (WriterList*& list : lists_) list = new WriterList(this);
    for (const catalogue::Writer& writer : catalogue::kWriters) {
        lists_[kNames]->addItem(QString::fromUtf8(writer.name));
        lists_[kCodes]->addItem(QString::fromUtf8(writer.code));
    }
    lists_[kNames]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lists_[kCodes]->setFocusPolicy(Qt::NoFocus);
    lists_[kCodes]->hide();

    report_ = new QPlainTextEdit(this);
    report_->setReadOnly(true);
    report_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    report_->setFocusPolicy(Qt::StrongFocus);
    report_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    report_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    report_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    EndSelectionWhenReleasedElsewhere(*report_);
}

// Bulgarian names and descriptions for screen readers; the period bars are
// named by their captions and the labels by their texts.
void Morvalen::NameControls() {
    frame_->setAccessibleName(QStringLiteral("Периоди на българската литература"));
    frame_->setAccessibleDescription(
        QStringLiteral("Изберете период, за да видите всички творци от него"));

    QListWidget* names = lists_[kNames];
    names->setAccessibleName(QStringLiteral("Писатели и поети"));
    names->setAccessibleDescription(
        QStringLiteral("Изберете творец, за да видите периода му и всички творци от него"));
    // The caption beside the list labels it for assistive technology; with no
    // '&' in its text the label takes no shortcut.
    labels_[1]->setBuddy(names);

    report_->setAccessibleName(QStringLiteral("Справка"));
    report_->setAccessibleDescription(
        QStringLiteral("Избраният период и творците от него, само за четене"));
}

void Morvalen::PlaceControls() {
    using design::ToPixels;
    setFixedSize(design::kClientWidth / 15, design::kClientHeight / 15);
    labels_[0]->setGeometry(ToPixels(design::kLabel0Box));
    frame_->setGeometry(ToPixels(design::kFrameBox));
    for (std::size_t k = 0; k < options_.size(); ++k)
        options_[k]->setGeometry(design::OptionBox(static_cast<int>(k)));
    // Each bar reaches 3 pixels into the next, which would paint over the
    // descenders of the caption above. Below the first, each bar gives up its
    // top strip instead: plain background above its own caption. Masks keep
    // the bars in their order, which is the order screen readers read them.
    const int overlap = design::OptionBox(0).height() - design::kOptionStep / 15;
    for (std::size_t k = 1; k < options_.size(); ++k)
        options_[k]->setMask(QRegion(options_[k]->rect().adjusted(0, overlap, 0, 0)));
    lists_[kNames]->setGeometry(ToPixels(design::kNamesBox));
    lists_[kCodes]->setGeometry(ToPixels(design::kCodesBox));
    labels_[1]->setGeometry(ToPixels(design::kLabel1Box));
    report_->setGeometry(ToPixels(design::kTextBox));

    // Keyboard order: the report, the periods, the writers.
    setTabOrder(report_, options_[0]);
    for (std::size_t k = 1; k < options_.size(); ++k) setTabOrder(options_[k - 1], options_[k]);
    setTabOrder(options_[3], lists_[kNames]);

    PlaceOnScreen();
}

// The whole window, frame included, centred on the screen's free area; where
// it is larger, its top-left corner stays on the area, so the title bar and
// the close box can always be reached. A top-level move() places the frame's
// corner. Built, the window is placed as if it had no frame: a move before the
// native window exists is what tells an X window manager the position is the
// frame's corner (gravity NorthWest). About to be shown, it is placed again,
// where Windows knows the frame by then; an X window manager frames it only
// once it is mapped, so the first expose places it once more.
void Morvalen::PlaceOnScreen() {
    const QScreen* shown = screen();
    if (shown == nullptr) return;
    const QRect area = shown->availableGeometry();
    const QSize frame = frameGeometry().size();
    const QPoint corner(area.left() + std::max(0, (area.width() - frame.width()) / 2),
                        area.top() + std::max(0, (area.height() - frame.height()) / 2));
    if (pos() != corner) move(corner);
}

void Morvalen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (placedFramed_ || windowHandle() == nullptr) return;
    PlaceOnScreen();
    windowHandle()->installEventFilter(this);
}

bool Morvalen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && watched == windowHandle() && !placedFramed_ &&
        windowHandle()->isExposed()) {
        placedFramed_ = true;
        windowHandle()->removeEventFilter(this);
        PlaceOnScreen();
    }
    return QWidget::eventFilter(watched, event);
}

// Just outside the box, on the window's colour: inside, it would cover the
// box's own frame and the first and last lines of its text.
void Morvalen::paintEvent(QPaintEvent* /*event*/) {
    const int width = design::kFocusMarkWidth;
    for (QWidget* box : {static_cast<QWidget*>(lists_[kNames]), static_cast<QWidget*>(report_)}) {
        if (!ShowsFocusMark(*box)) continue;
        QPainter painter(this);
        PaintFocusMark(painter, box->geometry().adjusted(-width, -width, width, width));
    }
}

void Morvalen::ApplyLook() {
    PinLook(*this);
    for (QLabel* label : labels_) Fill(*label, design::kLabelColour);
    for (QRadioButton* option : options_) Fill(*option, design::kOptionColour);
    ShowWholeRows();
}

// A desktop's list box shows whole rows only: it is as tall as the whole rows
// that fit in its designed box, so no sliver of a row shows under the last
// one. The box shrinks rather than the rows: row height comes with the font
// and the style, and taller or shorter rows would read worse than a list a
// few pixels shorter than designed. Once the font and style are final.
void Morvalen::ShowWholeRows() {
    WriterList* names = lists_[kNames];
    const int row = names->sizeHintForRow(0);
    const int frame = 2 * names->frameWidth();
    const QRect designed = design::ToPixels(design::kNamesBox);
    if (row <= 0 || designed.height() <= frame + row) return;
    const int rows = (designed.height() - frame) / row;
    names->setFixedHeight(rows * row + frame);
}

QPlainTextEdit* Morvalen::Text1(Index index) const {
    Q_ASSERT(index == kReport);
    return report_;
}

void Morvalen::ShowText(std::string_view text) {
    report_->setPlainText(QString::fromStdString(AsLines(text)));
}

}  // namespace morvalen
