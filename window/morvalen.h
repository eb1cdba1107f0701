#ifndef MORVALEN_WINDOW_MORVALEN_H
#define MORVALEN_WINDOW_MORVALEN_H

#include <QWidget>

#include <array>
#include <cstddef>
#include <string_view>

#include "controls.h"
#include "writer_list.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;

namespace morvalen {

// The program's one window, as designed: it creates its controls, loads the
// catalogue into them, places them, gives them their look and their names for
// assistive technology, and shows the task text. It runs no handler itself:
// WidgetControls binds the control operations to these widgets and raises
// every Click.
class Morvalen final : public QWidget {
public:
    explicit Morvalen(QWidget* parent = nullptr);
    ~Morvalen() override;

    // The controls, members by Index.
    QLabel* Label1(Index index) const { return labels_.at(static_cast<std::size_t>(index)); }
    QGroupBox* Frame1() const { return frame_; }
    QRadioButton* Option1(Index index) const {
        return options_.at(static_cast<std::size_t>(index));
    }
    WriterList* List1(Index index) const { return lists_.at(static_cast<std::size_t>(index)); }
    QPlainTextEdit* Text1(Index index) const;
    // The four period buttons as one group; a button's id is its Index.
    QButtonGroup* Option1Group() const { return optionGroup_; }

    // Shows a text in the report box, its CR LF line breaks as plain lines.
    void ShowText(std::string_view text);

protected:
    void showEvent(QShowEvent* event) override;
    // The focus mark around the list or the report box.
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void NameControls();
    void PlaceControls();
    void PlaceOnScreen();
    void ApplyLook();
    void ShowWholeRows();

    std::array<QLabel*, 2> labels_{};
    QGroupBox* frame_ = nullptr;
    std::array<QRadioButton*, 4> options_{};
    QButtonGroup* optionGroup_ = nullptr;
    std::array<WriterList*, 2> lists_{};
    QPlainTextEdit* report_ = nullptr;
    // Placed again once the window manager has framed the window.
    bool placedFramed_ = false;
};

}  // namespace morvalen

#endif
