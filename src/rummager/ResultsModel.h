#pragma once
// The results of a search as the window shows them: one row per file, sorted by path, and
// under it one row per matching line (a search) or per match (a replace preview, where each
// match and each file can be unchecked).

#include "rummager/FileScan.h"

#include <QAbstractItemModel>
#include <QString>
#include <memory>
#include <vector>

namespace rummager {

struct ReplaceJob;

class ResultsModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role {
        KindRole = Qt::UserRole + 1, // 0 file, 1 line or match
        LineNumberRole,              // qlonglong
        TextRole,                    // the line as shown (tabs and breaks as visible marks)
        SpansRole,                   // QList<QPoint>: each match as (start, end) in TextRole
        ReplacementRole,             // the match's replacement (preview rows)
        ClippedBeforeRole,           // a long line shown from the middle
        PathRole,                    // the file's path as the system takes it
    };

    explicit ResultsModel(QObject* parent = nullptr);
    ~ResultsModel() override;

    // Starts over; rows are matches (checkable) when previewing a replace, else lines.
    // Paths are shown relative to `root`.
    void reset(bool preview, const QString& root);
    bool isPreview() const { return preview; }
    // Adds files found, after those already there (inserting each where it sorts would make
    // the view redo its expanded rows for every file).
    void add(std::vector<FileResult>&& results);
    // Puts the files in the order of their paths, once all are in.
    void sortByPath();

    int fileCount() const { return int(files.size()); }
    int64_t matchCount() const { return matches; }
    int64_t checkedCount() const { return checked; }
    // The files with at least one checked match, and which of their matches are checked.
    std::vector<ReplaceJob> checkedJobs() const;

    // The file and line a row stands for (a file row: its first match's line).
    bool location(const QModelIndex& index, QString* path, qint64* line) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Entry {
        FileResult result;
        QString shownPath;
        QString order;            // shownPath without case, for sorting
        std::vector<char> chosen; // per match, when previewing
        int64_t chosenCount = 0;
    };
    const Entry* entryOf(const QModelIndex& index) const;
    QVariant fileData(const Entry& e, int role) const;
    QVariant rowData(const Entry& e, int row, int role) const;
    void setFileChecked(int row, bool on);
    void setMatchChecked(int fileRow, int row, bool on);

    std::vector<std::unique_ptr<Entry>> files;
    QString root;
    bool preview = false;
    int64_t matches = 0;
    int64_t checked = 0;
};

// Shows a line of a file: tabs as blanks and line breaks of a match across lines as marks,
// keeping every position, so the match spans still fit.
QString shownLine(std::string_view utf8);
// Paths in the order people expect: page2 before page10 (give them case-folded for case
// aside).
bool naturalLess(const QString& a, const QString& b);
// The UTF-16 position of a UTF-8 byte offset in valid UTF-8 text.
int utf16Offset(std::string_view utf8, size_t bytes);

} // namespace rummager
