#include "rummager/ResultsModel.h"

#include "platform/TextCodec.h"
#include "rummager/Replacer.h"

#include <QFile>
#include <QPoint>
#include <algorithm>

namespace rummager {

namespace {
constexpr quintptr FileRow = 0; // internal id of file rows; line rows carry file row + 1
}

QString shownLine(std::string_view utf8) {
    QString s = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\t')) {
            s[i] = QLatin1Char(' ');
        } else if (c == QLatin1Char('\n')) {
            s[i] = QChar(0x21B5); // ↵
        } else if (c == QLatin1Char('\r')) {
            const bool pair = i + 1 < s.size() && s.at(i + 1) == QLatin1Char('\n');
            s[i] = pair ? QLatin1Char(' ') : QChar(0x21B5);
        }
    }
    return s;
}

int utf16Offset(std::string_view utf8, size_t bytes) {
    return int(textcodec::utf16Length(utf8.data(), qsizetype(std::min(bytes, utf8.size()))));
}

bool naturalLess(const QString& a, const QString& b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            // Numbers by value: without leading zeros, the longer is the greater.
            qsizetype ie = i, je = j;
            while (ie < a.size() && a.at(ie).isDigit())
                ++ie;
            while (je < b.size() && b.at(je).isDigit())
                ++je;
            QStringView x = QStringView(a).mid(i, ie - i), y = QStringView(b).mid(j, je - j);
            while (x.size() > 1 && x.front() == QLatin1Char('0'))
                x = x.mid(1);
            while (y.size() > 1 && y.front() == QLatin1Char('0'))
                y = y.mid(1);
            if (x.size() != y.size()) return x.size() < y.size();
            if (const int c = x.compare(y)) return c < 0;
            i = ie;
            j = je;
            continue;
        }
        if (a.at(i) != b.at(j)) return a.at(i) < b.at(j);
        ++i;
        ++j;
    }
    if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
    return a < b;
}

ResultsModel::ResultsModel(QObject* parent) : QAbstractItemModel(parent) {}
ResultsModel::~ResultsModel() = default;

void ResultsModel::reset(bool previewing, const QString& rootFolder) {
    beginResetModel();
    files.clear();
    preview = previewing;
    root = rootFolder;
    matches = checked = 0;
    endResetModel();
}

void ResultsModel::add(std::vector<FileResult>&& results) {
    if (results.empty()) return;
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    const int first = int(files.size());
    beginInsertRows(QModelIndex(), first, first + int(results.size()) - 1);
    for (FileResult& r : results) {
        auto e = std::make_unique<Entry>();
        e->result = std::move(r);
        const QString path = QFile::decodeName(e->result.path.c_str());
        e->shownPath = path.startsWith(prefix) ? path.mid(prefix.size()) : path;
        e->order = e->shownPath.toCaseFolded();
        if (preview) {
            e->chosen.assign(e->result.matches.size(), 1);
            e->chosenCount = int64_t(e->result.matches.size());
        }
        matches += int64_t(e->result.matches.size());
        checked += e->chosenCount;
        files.push_back(std::move(e));
    }
    endInsertRows();
}

void ResultsModel::sortByPath() {
    std::vector<int> order(files.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        const Entry& x = *files[size_t(a)];
        const Entry& y = *files[size_t(b)];
        if (naturalLess(x.order, y.order)) return true;
        return !naturalLess(y.order, x.order) && x.shownPath < y.shownPath;
    });
    bool sorted = true;
    for (size_t i = 0; i < order.size() && sorted; ++i)
        sorted = order[i] == int(i);
    if (sorted) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRow(order.size());
    std::vector<std::unique_ptr<Entry>> sortedFiles(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        newRow[size_t(order[i])] = int(i);
        sortedFiles[i] = std::move(files[size_t(order[i])]);
    }
    files.swap(sortedFiles);
    // Expanded files, the current row and the selection move with their rows.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before) {
        if (i.internalId() == FileRow)
            after << createIndex(newRow[size_t(i.row())], 0, FileRow);
        else
            after << createIndex(i.row(), 0, quintptr(newRow[size_t(i.internalId() - 1)]) + 1);
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

std::vector<ReplaceJob> ResultsModel::checkedJobs() const {
    std::vector<ReplaceJob> jobs;
    for (const auto& e : files)
        if (e->chosenCount > 0) jobs.push_back({&e->result, e->chosen});
    return jobs;
}

const ResultsModel::Entry* ResultsModel::entryOf(const QModelIndex& index) const {
    if (!index.isValid()) return nullptr;
    const size_t row =
        index.internalId() == FileRow ? size_t(index.row()) : size_t(index.internalId() - 1);
    return row < files.size() ? files[row].get() : nullptr;
}

bool ResultsModel::location(const QModelIndex& index, QString* path, qint64* line) const {
    const Entry* e = entryOf(index);
    if (!e || e->result.lines.empty()) return false;
    *path = QFile::decodeName(e->result.path.c_str());
    if (index.internalId() == FileRow) {
        *line = e->result.lines.front().number;
    } else if (preview) {
        *line = e->result.lines[e->result.matches[size_t(index.row())].line].number;
    } else {
        *line = e->result.lines[size_t(index.row())].number;
    }
    return true;
}

QModelIndex ResultsModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) return QModelIndex();
    if (!parent.isValid())
        return row < int(files.size()) ? createIndex(row, 0, FileRow) : QModelIndex();
    if (parent.internalId() != FileRow) return QModelIndex();
    if (row >= rowCount(parent)) return QModelIndex();
    return createIndex(row, 0, quintptr(parent.row()) + 1);
}

QModelIndex ResultsModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == FileRow) return QModelIndex();
    return createIndex(int(child.internalId() - 1), 0, FileRow);
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return int(files.size());
    if (parent.internalId() != FileRow || size_t(parent.row()) >= files.size()) return 0;
    const FileResult& r = files[size_t(parent.row())]->result;
    return int(preview ? r.matches.size() : r.lines.size());
}

int ResultsModel::columnCount(const QModelIndex&) const {
    return 1;
}

Qt::ItemFlags ResultsModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (preview) f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant ResultsModel::fileData(const Entry& e, int role) const {
    const int64_t n = int64_t(e.result.matches.size());
    switch (role) {
    case Qt::DisplayRole:
        return QStringLiteral("%1  (%2 %3)")
            .arg(e.shownPath)
            .arg(n)
            .arg(n == 1 ? QStringLiteral("match") : QStringLiteral("matches"));
    case Qt::ToolTipRole:
        return QStringLiteral("%1\n%2").arg(QFile::decodeName(e.result.path.c_str()),
                                            QLatin1String(encodingName(e.result.encoding)));
    case Qt::CheckStateRole:
        if (!preview) return QVariant();
        return e.chosenCount == 0   ? Qt::Unchecked
               : e.chosenCount == n ? Qt::Checked
                                    : Qt::PartiallyChecked;
    case KindRole:
        return 0;
    case PathRole:
        return QFile::decodeName(e.result.path.c_str());
    default:
        return QVariant();
    }
}

QVariant ResultsModel::rowData(const Entry& e, int row, int role) const {
    const FileResult& r = e.result;
    const MatchHit* match = preview ? &r.matches[size_t(row)] : nullptr;
    const LineHit& line = preview ? r.lines[match->line] : r.lines[size_t(row)];
    const std::string_view text = r.lineText(line);
    switch (role) {
    case Qt::DisplayRole:
        return QStringLiteral("%1: %2").arg(line.number).arg(shownLine(text));
    case KindRole:
        return 1;
    case LineNumberRole:
        return qlonglong(line.number);
    case TextRole:
        return shownLine(text);
    case SpansRole: {
        QList<QPoint> spans;
        const uint32_t first = match ? uint32_t(row) : line.firstMatch;
        const uint32_t count = match ? 1 : line.matchCount;
        for (uint32_t i = first; i < first + count; ++i)
            spans << QPoint(utf16Offset(text, r.matches[i].start),
                            utf16Offset(text, r.matches[i].end));
        return QVariant::fromValue(spans);
    }
    case ReplacementRole:
        if (!match) return QVariant();
        return shownLine(r.replacement(*match));
    case ClippedBeforeRole:
        return line.clippedBefore;
    case Qt::CheckStateRole:
        if (!match) return QVariant();
        return e.chosen[size_t(row)] ? Qt::Checked : Qt::Unchecked;
    case PathRole:
        return QFile::decodeName(r.path.c_str());
    default:
        return QVariant();
    }
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
    const Entry* e = entryOf(index);
    if (!e) return QVariant();
    if (index.internalId() == FileRow) return fileData(*e, role);
    return rowData(*e, index.row(), role);
}

void ResultsModel::setMatchChecked(int fileRow, int row, bool on) {
    Entry& e = *files[size_t(fileRow)];
    char& flag = e.chosen[size_t(row)];
    if (bool(flag) == on) return;
    flag = on;
    e.chosenCount += on ? 1 : -1;
    checked += on ? 1 : -1;
}

void ResultsModel::setFileChecked(int row, bool on) {
    Entry& e = *files[size_t(row)];
    for (size_t i = 0; i < e.chosen.size(); ++i)
        setMatchChecked(row, int(i), on);
}

bool ResultsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!preview || role != Qt::CheckStateRole || !entryOf(index)) return false;
    const bool on = value.toInt() != Qt::Unchecked;
    if (index.internalId() == FileRow) {
        setFileChecked(index.row(), on);
        const QModelIndex parent = index;
        const int n = rowCount(parent);
        emit dataChanged(index, index, {Qt::CheckStateRole});
        if (n)
            emit dataChanged(this->index(0, 0, parent), this->index(n - 1, 0, parent),
                             {Qt::CheckStateRole});
    } else {
        const QModelIndex file = parent(index);
        setMatchChecked(file.row(), index.row(), on);
        emit dataChanged(index, index, {Qt::CheckStateRole});
        emit dataChanged(file, file, {Qt::CheckStateRole});
    }
    return true;
}

} // namespace rummager
