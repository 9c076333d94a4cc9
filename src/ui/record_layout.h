#pragma once
// Where the record form's inputs stand on the five pages of Tab1, what kind
// each is, and the caption the page picture draws for it. The form and the
// page pictures are both made from this one table, so a caption box always
// lies beside its input. Needs only QtCore, so the picture generator can use it.
#include <QString>
#include <vector>

namespace qev::ui {

enum class InputKind { Text, LowerText, Numeric, Date, Digit, Money, List, Radio };

struct InputSpec {
    QString name; // control name, as the record table gives it
    InputKind kind = InputKind::Text;
    int page = 1;
    int col = 0, row = 0, width = 100;
    int height = 23;    // boxes: their height; lists: the dropped-down part
    int maxLength = 0;  // text and numeric boxes (0: 255)
    int initial = 0;    // lists: item position chosen at creation (0 none); numeric boxes: number
    QString initialText;
    QString fontName = QStringLiteral("Arial");
    int fontSize = 9;
    QString caption; // drawn in the page picture; empty: none
    bool hidden = false;
};

// The 134 inputs in creation order (which is also the Tab and Enter order).
const std::vector<InputSpec>& recordInputs();
const InputSpec* recordInput(const QString& name); // without regard to case

// Page 5's attached-document rows: label name, caption, radio group name.
struct DocumentRow {
    QString label;
    QString caption;
    QString group;
};
const std::vector<DocumentRow>& documentRows();

// Top-left corner of each page's picture in the tab control.
inline int pictureCol(int) { return 10; }
inline int pictureRow(int page) { return page == 1 ? 30 : 31; }
inline int pictureWidth(int page) { return page <= 3 ? 424 : 520; }
inline int pictureHeight(int page) { return page <= 3 ? 409 : 427; }

// Dependent k (1-5): tab rows of its two input rows, picture row of its block.
inline int dependentRowA(int k) { return 50 + 86 * (k - 1); }
inline int dependentRowB(int k) { return dependentRowA(k) + 38; }
inline int dependentBlockTop(int k) { return k == 5 ? 345 : 86 * (k - 1); }

// Page 5 row i (1-12): tab rows of its label and radio group.
int documentLabelRow(int i);
int documentGroupRow(int i);

// A field's name for messages: its caption, with the dependent's number on page 4.
QString inputTitle(const InputSpec& spec);

} // namespace qev::ui
