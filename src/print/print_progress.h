// TPrintProgress: the small modeless window that shows which page is being
// printed and offers a Cancel link; Escape does the same as the link. The
// print engine creates one per run and frees it when the run ends. It is
// painted and reacts to Cancel only while the printer processes events,
// which happens while a page is being ended.
//
// Given a parent, it is a dialog of the parent's window: it stays above that
// window, it does not keep the program running once that window has closed,
// and closing that window cancels the job.
#pragma once

#include <QWidget>

class QLabel;

namespace veltrana {

class THotButton;
class TPrinter;

class TPrintProgress : public QWidget {
    Q_OBJECT
  public:
    // printer is the one whose job Cancel abandons; it must outlive this
    // window, and so must parent.
    explicit TPrintProgress(TPrinter& printer, QWidget* parent = nullptr);
    ~TPrintProgress() override;

    QLabel* lblPrintProgress;
    THotButton* hbPrintCancel;

    // Abandons the job when one is running; does nothing otherwise.
    void hbPrintCancelClick();

  protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FormKeyUp(int key);

    TPrinter& printer_;
    QWidget* owner_ = nullptr;  // the parent's window, watched for its close
};

// The progress window of the print run in progress, or nullptr when no run
// is in progress (so a second run can be refused while one is running).
TPrintProgress* CurrentPrintProgress();

}  // namespace veltrana
