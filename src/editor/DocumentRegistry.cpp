#include "editor/DocumentRegistry.h"

#include "editor/Document.h"

DocumentRegistry::DocumentRegistry(QObject* parent) : QObject(parent) {
    ResetDocWindows();
}

DocumentRegistry::~DocumentRegistry() = default;

void DocumentRegistry::ResetDocWindows() {
    table.resize(1); // slot 0 exists and is never used
    table[0] = Slot{};
}

int DocumentRegistry::FindFreeSlot() {
    for (int i = 1; i < table.size(); ++i) {
        if (table[i].Free) {
            table[i].Free = false;
            return i;
        }
    }
    table.append(Slot{});
    return lastSlot();
}

bool DocumentRegistry::AnyDocumentOpen() const {
    for (int i = 1; i < table.size(); ++i)
        if (!table[i].Free && table[i].document) return true;
    return false;
}

Document* DocumentRegistry::inSlot(int slot) const {
    if (slot < 1 || slot > lastSlot() || table[slot].Free) return nullptr;
    Document* document = table[slot].document;
    return document && !document->isClosed() ? document : nullptr;
}

bool DocumentRegistry::isFree(int slot) const {
    return slot >= 1 && slot <= lastSlot() && table[slot].Free;
}

void DocumentRegistry::add(Document* document) {
    const int slot = document->slot();
    if (slot < 1 || slot > lastSlot()) return;
    table[slot].document = document;
    table[slot].Free = false;
    document->setLoadStamp(nextStamp());
    loadOrder.append(document);
    connect(document, &Document::renamed, this,
            [this, document](const QString& old) { emit renamed(document, old); });
    connect(document, &Document::closing, this, [this, document] {
        emit closing(document);
        removed(document);
        emit closed(document);
    });
    // A document destroyed without closing (the program ends) leaves its slot too.
    connect(document, &QObject::destroyed, this,
            [this] { loadOrder.removeAll(QPointer<Document>()); });
    emit created(document);
}

void DocumentRegistry::removed(Document* document) {
    loadOrder.removeAll(document);
    const int slot = document->slot();
    if (slot >= 1 && slot <= lastSlot() && table[slot].document == document)
        table[slot].Free = true;
}

QList<Document*> DocumentRegistry::documents() const {
    QList<Document*> list;
    for (const QPointer<Document>& d : loadOrder)
        if (d && !d->isClosed()) list << d;
    return list;
}

Document* DocumentRegistry::find(const QString& path) const {
    if (path.startsWith(QLatin1String("Untitled"))) {
        for (Document* d : documents())
            if (d->caption() == path) return d;
        return nullptr;
    }
    const QString key = Document::keyOf(path);
    for (Document* d : documents())
        if (!d->isUntitled() && d->key() == key) return d;
    return nullptr;
}
