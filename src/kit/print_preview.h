#pragma once
// The windows of the kit's print system: its page preview (navigation,
// zoom, thumbnails, print and save as PDF) and its printer choice dialog.
#include "kit/print_system.h"

#include <QDialog>
#include <QHash>
#include <QPicture>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QListWidget;
class QPrinter;
class QScrollArea;

namespace qev::kit {

class PrintPreviewWindow : public QDialog {
    Q_OBJECT
public:
    // The recorded pages are read from their files here; the printer gives
    // the paper and prints them.
    PrintPreviewWindow(const std::vector<QString>& pageFiles, std::shared_ptr<QPrinter> printer, QString jobName,
                       PreviewTexts texts, QWidget* parent = nullptr);
    ~PrintPreviewWindow() override;

    int pageCount() const { return int(pages_.size()); }
    int currentPage() const { return current_; } // 1-based, 0 without pages
    double zoom() const { return zoom_; }        // 1: the paper's real size on a 96 dpi screen
    // The actions by object name: first, previous, next, last, zoomIn,
    // zoomOut, thumbnails, print, save, close.
    QAction* action(const QString& name) const;

    void goToPage(int page);
    void setZoom(double zoom);
    // Print through the printer dialog (copies left to the user); save as a
    // PDF file chosen through the save dialog, written whole or not at all.
    void print();
    void save();
    // The page drawn at a zoom, as the preview shows it.
    QImage render(int page, double zoom) const;

private:
    QAction* makeAction(const QString& name, const QString& text, const QKeySequence& key,
                       void (PrintPreviewWindow::*slot)());
    void showPage();
    QSizeF paperMm() const;

    std::vector<QPicture> pages_;
    std::shared_ptr<QPrinter> printer_;
    QString jobName_;
    PreviewTexts texts_;
    int current_ = 0;
    double zoom_ = 0.75;
    QHash<QString, QAction*> actions_;
    QLabel* pageLabel_ = nullptr;
    QLabel* view_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QListWidget* thumbnails_ = nullptr;
};

class PrinterChoiceDialog : public QDialog {
    Q_OBJECT
public:
    PrinterChoiceDialog(const QStringList& printers, const QString& preselected, QWidget* parent = nullptr);
    QString chosen() const;
    QListWidget* list() const { return list_; }

private:
    QListWidget* list_ = nullptr;
};

} // namespace qev::kit
