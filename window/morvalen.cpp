#include "morvalen.h"

#include <QApplication>
#include <QButtonGroup>
#include <QColor>
#include <QFont>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegion>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>

#include "accessibility.h"
#include "catalogue.h"
#include "fonts.h"
#include "period_button.h"
#include "period_frame.h"
#include "writer_list.h"

namespace morvalen {

namespace {

const QString kStyle = QStringLiteral("Fusion");
const char* const kCaption = "morvalen.example - БЕЛ периоди в българската литература";

// The design's colours, written as in the design: &H00BBGGRR&.
constexpr QRgb FromBgr(unsigned bgr) {
    return qRgb(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}
constexpr QRgb kWindowColour = FromBgr(0x00FFC0C0);  // window and Frame1
constexpr QRgb kLabelColour = FromBgr(0x0080C0FF);
constexpr QRgb kOptionColour = FromBgr(0x00FF8080);

// The design measures in twips, 15 to a logical pixel.
struct Twips {
    int left, top, width, height;
};
QRect ToPixels(Twips t) {
    Q_ASSERT(t.left % 15 == 0 && t.top % 15 == 0 && t.width % 15 == 0 && t.height % 15 == 0);
    return {t.left / 15, t.top / 15, t.width / 15, t.height / 15};
}
constexpr int kClientWidth = 6915;
constexpr int kClientHeight = 5265;
constexpr Twips kLabel0Box{960, 0, 4575, 375};
constexpr Twips kFrameBox{120, 480, 6615, 1455};
constexpr Twips kOption0Box{120, 360, 6255, 285};  // in the frame; each next one 240 lower
constexpr int kOptionStep = 240;
constexpr Twips kNamesBox{2760, 2040, 3495, 1200};
constexpr Twips kCodesBox{6240, 2040, 615, 1200};
constexpr Twips kLabel1Box{360, 2520, 2055, 375};
constexpr Twips kTextBox{120, 3360, 6615, 1815};

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Named as a PNG with detection off, the icon is read by the built-in reader
// alone; otherwise every image-format plugin is loaded first to be asked.
QIcon WindowIcon() {
    QImageReader reader(QStringLiteral(":/morvalen/morvalen.png"), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage picture = reader.read();
    if (picture.isNull())
        qWarning("morvalen: cannot read the window icon: %s", qPrintable(reader.errorString()));
    return QIcon(QPixmap::fromImage(picture));
}

void Fill(QWidget* widget, QRgb colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // Buttons fill with the Button role unless told otherwise.
    widget->setBackgroundRole(QPalette::Window);
    widget->setAutoFillBackground(true);
}

}  // namespace

// Marks a handler running, from a user's click to its end, nested clicks
// included; the text box is brought up to date when the outermost ends.
class Morvalen::Dispatch {
public:
    explicit Dispatch(Morvalen& window) : window_(window) { ++window_.dispatchDepth_; }
    ~Dispatch() {
        if (--window_.dispatchDepth_ == 0) window_.ShowText();
    }
    Dispatch(const Dispatch&) = delete;
    Dispatch& operator=(const Dispatch&) = delete;

private:
    Morvalen& window_;
};

Morvalen::Morvalen(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      textValue_(catalogue::kTaskText) {
    setObjectName(QStringLiteral("Morvalen"));
    // Before the controls exist, so that none of them loads the default font
    // first to measure its text (the frame does, for its title).
    setFont(WindowFont());
    CreateControls();
    PlaceControls();
    ApplyLook();
    ConnectControls();
    ShowText();
    report_->setFocus();
    MakeAccessible(*this);
}

Morvalen::~Morvalen() = default;

void Morvalen::CreateControls() {
    setWindowTitle(QString::fromUtf8(kCaption));
    setWindowIcon(WindowIcon());

    labels_[0] = new QLabel(QStringLiteral("Morvalen"), this);
    labels_[1] = new QLabel(QStringLiteral("Писатели/поети"), this);
    for (QLabel* label : labels_) label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    frame_ = new PeriodFrame(QStringLiteral("Периоди"), this);
    optionGroup_ = new QButtonGroup(this);
    for (std::size_t k = 0; k < options_.size(); ++k) {
        auto* button = new PeriodButton(FromUtf8(catalogue::kPeriodTitles[k]), frame_);
        options_[k] = button;
        optionGroup_->addButton(button, static_cast<int>(k));
    }

    for (QListWidget*& list : lists_) {
        list = new WriterList(this);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    for (const catalogue::Writer& writer : catalogue::kWriters) {
        lists_[kNames]->addItem(FromUtf8(writer.name));
        lists_[kCodes]->addItem(FromUtf8(writer.code));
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
}

void Morvalen::PlaceControls() {
    setFixedSize(kClientWidth / 15, kClientHeight / 15);
    labels_[0]->setGeometry(ToPixels(kLabel0Box));
    frame_->setGeometry(ToPixels(kFrameBox));
    for (std::size_t k = 0; k < options_.size(); ++k) {
        Twips bar = kOption0Box;
        bar.top += static_cast<int>(k) * kOptionStep;
        options_[k]->setGeometry(ToPixels(bar));
    }
    // Each bar reaches 3 pixels into the next, which would paint over the
    // descenders of the caption above. Below the first, each bar gives up its
    // top strip instead: plain background above its own caption. Masks keep
    // the bars in their order, which is the order screen readers read them.
    const int overlap = ToPixels(kOption0Box).height() - kOptionStep / 15;
    for (std::size_t k = 1; k < options_.size(); ++k)
        options_[k]->setMask(QRegion(options_[k]->rect().adjusted(0, overlap, 0, 0)));
    lists_[kNames]->setGeometry(ToPixels(kNamesBox));
    lists_[kCodes]->setGeometry(ToPixels(kCodesBox));
    labels_[1]->setGeometry(ToPixels(kLabel1Box));
    report_->setGeometry(ToPixels(kTextBox));

    // Keyboard order: the report, the periods, the writers.
    setTabOrder(report_, options_[0]);
    for (std::size_t k = 1; k < options_.size(); ++k) setTabOrder(options_[k - 1], options_[k]);
    setTabOrder(options_[3], lists_[kNames]);

    if (const QScreen* shown = screen()) {
        // The frame is not known before the window is mapped: centre what it frames.
        QRect centred = rect();
        centred.moveCenter(shown->availableGeometry().center());
        setGeometry(centred);
    }
}

void PrepareApplication() {
    QApplication::setStyle(QStyleFactory::create(kStyle));
    QApplication::setFont(WindowFont());
}

// The window looks as designed on any desktop: one style for every control,
// and fixed text colours to go with the fixed background colours.
void Morvalen::ApplyLook() {
    QStyle* style = QApplication::style();
    // Only where the application has another style: a style change makes
    // each control lay itself out again.
    if (style->name().compare(kStyle, Qt::CaseInsensitive) != 0) {
        style = QStyleFactory::create(kStyle);
        style->setParent(this);
        setStyle(style);
        for (QWidget* child : findChildren<QWidget*>()) child->setStyle(style);
    }

    QPalette palette = style->standardPalette();
    palette.setColor(QPalette::Window, kWindowColour);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText,
                                           QPalette::Text, QPalette::PlaceholderText})
        palette.setColor(role, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    setPalette(palette);
    for (QLabel* label : labels_) Fill(label, kLabelColour);
    for (QRadioButton* option : options_) Fill(option, kOptionColour);
}

void Morvalen::ConnectControls() {
    // Every user's click on a bar, also on the checked one, Space, the arrows
    // moving the check, and the accessible actions, which click as the mouse
    // does; a handler's check from code raises its Click in SetValue.
    connect(optionGroup_, &QButtonGroup::idClicked, this, [this](int id) {
        Dispatch dispatch(*this);
        selection_.OnPeriodClick(static_cast<Index>(id));
    });
    connect(lists_[kNames], &QListWidget::itemSelectionChanged, this,
            [this] { ListSelectionChanged(kNames); });
}

// The selection, not the current row, drives the list's Click: on a mouse
// press Qt moves the current row before the selection, and on gaining focus
// it makes a row current without selecting it.
void Morvalen::ListSelectionChanged(Index list) {
    if (selectingFromCode_ || ListIndex(list) < 0) return;
    Dispatch dispatch(*this);
    selection_.OnWriterClick(list);
}

QRadioButton* Morvalen::Option1(Index index) const {
    return options_.at(static_cast<std::size_t>(index));
}

QPlainTextEdit* Morvalen::Text1(Index index) const {
    Q_ASSERT(index == kReport);
    return report_;
}

Index Morvalen::ListCount(Index list) const { return static_cast<Index>(List1(list)->count()); }

std::string Morvalen::List(Index list, Index row) const {
    return List1(list)->item(row)->text().toStdString();
}

Index Morvalen::ListIndex(Index list) const {
    const QModelIndexList rows = List1(list)->selectionModel()->selectedRows();
    return rows.isEmpty() ? Index{-1} : static_cast<Index>(rows.first().row());
}

void Morvalen::SetListIndex(Index list, Index row) {
    if (ListIndex(list) == row) return;
    QListWidget* widget = List1(list);
    {
        const QScopedValueRollback guard(selectingFromCode_, true);
        widget->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    }
    widget->scrollToItem(widget->item(row));
    Dispatch dispatch(*this);
    selection_.OnWriterClick(list);
}

std::string Morvalen::Text(Index box) const {
    Q_ASSERT(box == kReport);
    return textValue_;
}

void Morvalen::SetText(Index box, std::string_view text) {
    Q_ASSERT(box == kReport);
    textValue_.assign(text);
    textShown_ = false;
    if (dispatchDepth_ == 0) ShowText();
}

void Morvalen::ShowText() {
    if (textShown_) return;
    QString lines = FromUtf8(textValue_);
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QChar('\r'), QChar('\n'));
    report_->setPlainText(lines);
    textShown_ = true;
}

std::string Morvalen::Caption(Index option) const { return Option1(option)->text().toStdString(); }

void Morvalen::SetValue(Index option) {
    QRadioButton* button = Option1(option);
    if (button->isChecked()) return;
    // Checking from code sends no clicked(): the Click is raised here.
    button->setChecked(true);
    Dispatch dispatch(*this);
    selection_.OnPeriodClick(option);
}

}  // namespace morvalen
