#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

#include "core/msgbox/MessageBoxLayout.h"
#include "core/msgbox/MessageBoxModel.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace zr415::gui {

class SettingsService;
class WrappedTextStatic;

// The one dialog every message, question and error is shown in. Its controls come from the
// style word; their sizes are measured in the dialog's font and arranged by the core's
// message-box arithmetic.
class CMessageBoxDialog : public QDialog {
    Q_OBJECT
public:
    // An empty title means the application's name. Remembered answers and the help folder are
    // kept in `settings`; without them nothing is remembered and Help opens nothing.
    CMessageBoxDialog(QWidget* parent, const std::string& text, const std::string& title,
                      std::uint32_t style, std::uint32_t messageId,
                      SettingsService* settings = nullptr);
    ~CMessageBoxDialog() override;

    // The remembered answer when there is one, else the id of the button that ended the dialog.
    int ShowModal();
    // Ends the dialog with `id`, storing it first when the remember box is checked.
    void EndWithAnswer(int id);
    const std::string& RememberedValueName() { return model_.RememberedValueName(); }

    // What was measured and where everything went (tests compare them with the arithmetic).
    const msgbox::MessageBoxMeasures& Measures() const { return measures_; }
    const msgbox::MessageBoxLayout& Layout() const { return layout_; }
    QPushButton* Button(int id) const;
    QCheckBox* CheckBox() const { return checkBox_; }

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Build();
    void OnButton(int id);
    void OpenHelp();
    void Cancel();

    msgbox::MessageBoxModel model_;
    std::string title_;
    SettingsService* settings_;
    msgbox::MessageBoxMeasures measures_;
    msgbox::MessageBoxLayout layout_;
    QLabel* icon_ = nullptr;
    WrappedTextStatic* text_ = nullptr;
    QCheckBox* checkBox_ = nullptr;
    std::vector<QPushButton*> buttons_;
    bool built_ = false;
};

}  // namespace zr415::gui
