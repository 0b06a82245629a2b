// The About box: the product name and version, a one-line description, the
// maker's notice and a freeware line beside a landscape picture, with a
// Webpage button that opens the product page in the user's browser. Also the
// texts and the product page address that the main window shows and opens.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

class QEvent;
class QLabel;
class QLineEdit;
class QPaintEvent;
class QPlainTextEdit;
class QPushButton;

namespace veltrana {

// "Veltrana 3.4".
QString AboutTitle();
// One line on what the program does.
QString AboutDescription();
// The maker's notice, also the main window's footer link: "(c) 2026 Brenmoor".
QString MakerNotice();
// The line under the notice in the About box.
QString FreewareLine();
// The product's web page on the maker's site.
QString ProductPageUrl();

// Opens url in the user's browser. Only http and https addresses are passed
// on, so a link can never start a local file or program; anything else, and
// an address the desktop cannot open, does nothing.
void OpenWebPage(const QString& url);
// OpenWebPage(ProductPageUrl()): the main window's footer link.
void OpenProductPage();

// The About picture as stored in the program (JPEG bytes).
QByteArray AboutPictureJpeg();

class TAboutBox : public QDialog {
    Q_OBJECT
  public:
    // pictureJpeg is decoded for pictureLabel; a picture that cannot be decoded
    // leaves pictureLabel empty.
    explicit TAboutBox(QWidget* parent = nullptr, const QByteArray& pictureJpeg = AboutPictureJpeg());

    // Caption "About " + title; reProduct shows the title, the description,
    // a blank line, the notice, a blank line and the freeware line.
    void SetTexts(const QString& title, const QString& description, const QString& notice);

    QLabel* pictureLabel;
    QPlainTextEdit* reProduct;
    QLineEdit* ebDummy;
    QPushButton* btnWebpage;
    QPushButton* btnClose;

    // The address that btnWebpage opens.
    QString AboutUrl;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FormPaint();
    void btnWebpageClick();
    void btnCloseClick();
    void FormKeyUp(int key);
};

// Shows the About box modally over owner (centred on it) and returns when it
// has been closed; the box is destroyed then.
void ShowAboutBox(QWidget* owner, const QString& title, const QString& description, const QString& notice,
                  const QString& url);

// ShowAboutBox with this program's title, description, notice and product
// page: the main window's About link.
void ShowProductAboutBox(QWidget* owner);

}  // namespace veltrana
