#ifndef MORVALEN_WINDOW_MORVALEN_H
#define MORVALEN_WINDOW_MORVALEN_H

#include <QWidget>

#include <array>
#include <string>

#include "controls.h"
#include "selection.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;

namespace morvalen {

// Gives the application the window's style and font, before the window is
// built. The window keeps its look under any other style and font as well,
// but then has to change each control's after building it.
void PrepareApplication();

// The program's one window. It builds the controls, loads the catalogue into
// them and binds the control operations to the widgets. Its slots only
// forward the user's clicks to the handlers; the binding decides when a
// Click is raised, so that the handlers see the same events whichever Qt
// signals fire.
class Morvalen final : public QWidget, public Controls {
public:
    explicit Morvalen(QWidget* parent = nullptr);
    ~Morvalen() override;

    const FormState& State() const { return selection_.State(); }

    // The controls, for tests and accessibility; members by Index.
    QLabel* Label1(Index index) const { return labels_.at(static_cast<std::size_t>(index)); }
    QGroupBox* Frame1() const { return frame_; }
    QRadioButton* Option1(Index index) const;
    QListWidget* List1(Index index) const { return lists_.at(static_cast<std::size_t>(index)); }
    QPlainTextEdit* Text1(Index index) const;

    Index ListCount(Index list) const override;
    std::string List(Index list, Index row) const override;
    Index ListIndex(Index list) const override;
    void SetListIndex(Index list, Index row) override;
    std::string Text(Index box) const override;
    void SetText(Index box, std::string_view text) override;
    std::string Caption(Index option) const override;
    void SetValue(Index option) override;

private:
    class Dispatch;

    void CreateControls();
    void PlaceControls();
    void ApplyLook();
    void ConnectControls();

    void ListSelectionChanged(Index list);
    void ShowText();

    Selection selection_{*this};

    std::array<QLabel*, 2> labels_{};
    QGroupBox* frame_ = nullptr;
    std::array<QRadioButton*, 4> options_{};
    QButtonGroup* optionGroup_ = nullptr;
    std::array<QListWidget*, 2> lists_{};
    QPlainTextEdit* report_ = nullptr;

    // Text1(0) exactly as last written; the widget shows it as plain lines.
    std::string textValue_;
    bool textShown_ = false;
    // Handlers running: writes to the text box reach the widget once, when
    // the outermost one returns.
    int dispatchDepth_ = 0;
    // A selection made by a ListIndex write, which raises its Click itself.
    bool selectingFromCode_ = false;
};

}  // namespace morvalen

#endif
