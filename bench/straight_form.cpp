#include "straight_form.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>

#include "catalogue.h"
#include "design.h"
#include "look.h"

namespace morvalen::bench {

namespace {

int PeriodOf(int row) {
    return catalogue::kWriters.at(static_cast<std::size_t>(row)).code.at(0) - '0';
}

}  // namespace

StraightForm::StraightForm() {
    using design::ToPixels;
    setWindowTitle(QString::fromUtf8(design::kCaption));
    setFont(WindowFont());
    setFixedSize(design::kClientWidth / 15, design::kClientHeight / 15);

    auto* title = new QLabel(QStringLiteral("Morvalen"), this);
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    title->setGeometry(ToPixels(design::kLabel0Box));
    auto* caption = new QLabel(QStringLiteral("Писатели/поети"), this);
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    caption->setGeometry(ToPixels(design::kLabel1Box));

    auto* frame = new QGroupBox(QStringLiteral("Периоди"), this);
    frame->setGeometry(ToPixels(design::kFrameBox));
    group_ = new QButtonGroup(this);
    for (std::size_t k = 0; k < options_.size(); ++k) {
        options_[k] = new QRadioButton(QString::fromUtf8(catalogue::kPeriodTitles[k]), frame);
        options_[k]->setGeometry(design::OptionBox(static_cast<int>(k)));
        group_->addButton(options_[k], static_cast<int>(k));
    }

    names_ = new QListWidget(this);
    codes_ = new QListWidget(this);
    for (const catalogue::Writer& writer : catalogue::kWriters) {
        names_->addItem(QString::fromUtf8(writer.name));
        codes_->addItem(QString::fromUtf8(writer.code));
    }
    names_->setGeometry(ToPixels(design::kNamesBox));
    names_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    codes_->setGeometry(ToPixels(design::kCodesBox));
    codes_->hide();

    report_ = new QPlainTextEdit(this);
    report_->setGeometry(ToPixels(design::kTextBox));
    report_->setReadOnly(true);
    report_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    report_->setPlainText(QString::fromUtf8(catalogue::kTaskText).replace("\r\n", "\n"));

    PinLook(*this);
    Fill(*title, design::kLabelColour);
    Fill(*caption, design::kLabelColour);
    for (QRadioButton* option : options_) Fill(*option, design::kOptionColour);

    connect(group_, &QButtonGroup::idClicked, this, [this](int period) {
        ShowPeriod(period);
        int last = 0;
        for (int row = 0; row < names_->count(); ++row)
            if (PeriodOf(row) == period) last = row;
        const QSignalBlocker quiet(names_);
        names_->setCurrentRow(last);
        names_->scrollToItem(names_->item(last));
    });
    connect(names_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0) return;
        const int period = PeriodOf(row);
        options_.at(static_cast<std::size_t>(period))->setChecked(true);
        ShowPeriod(period);
    });
}

void StraightForm::ShowPeriod(int period) {
    QString report = QStringLiteral("Избран период: ") + options_.at(period)->text() +
                     QStringLiteral("\nТворци:\n");
    for (int row = 0; row < names_->count(); ++row)
        if (PeriodOf(row) == period) report += names_->item(row)->text() + QLatin1Char('\n');
    report_->setPlainText(report);
}

}  // namespace morvalen::bench
