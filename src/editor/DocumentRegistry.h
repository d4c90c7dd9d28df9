#pragma once
// The open documents: numbered slots from 1 (a closed document's slot is free, and the lowest
// free slot is taken first), their order of loading, and the look-up of a document by its
// file. Every open document is here and nowhere else; windows are found through their
// documents.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

class Document;
class frmText;

class DocumentRegistry : public QObject {
    Q_OBJECT
public:
    explicit DocumentRegistry(QObject* parent = nullptr);
    ~DocumentRegistry() override;

    // Slots. FindFreeSlot claims the lowest free slot, or a new one after the last.
    void ResetDocWindows();
    int FindFreeSlot();
    bool AnyDocumentOpen() const;
    int lastSlot() const { return int(table.size()) - 1; }
    // The document in a slot; nullptr for a free slot or one never used.
    Document* inSlot(int slot) const;
    bool isFree(int slot) const;

    // A document joins the registry at the slot it was given (its load order is now) and
    // leaves it when it closes; its slot is free from then on.
    void add(Document* document);
    // Documents in load order, oldest first.
    QList<Document*> documents() const;
    // The open document of a file (compared by canonical path, exactly) or of an untitled
    // caption; nullptr when there is none.
    Document* find(const QString& path) const;
    // A number that grows with every window loaded, documents or not: their shared order.
    quint64 nextStamp() { return ++stamps; }

signals:
    void created(Document* document);
    void renamed(Document* document, const QString& oldCaption);
    void closing(Document* document);
    void closed(Document* document);

private:
    void removed(Document* document);

    struct Slot {
        QPointer<Document> document;
        bool Free = false; // the slot's document closed; a slot never used reads false
    };
    QVector<Slot> table;
    QList<QPointer<Document>> loadOrder;
    quint64 stamps = 0;
};
