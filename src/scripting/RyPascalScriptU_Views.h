#pragma once
// Parts of the library that are no objects of their own in C++, as scripts see them: the grid's column collection
// (TDBGridColumns, whose default property Items gives a column), a column's title (TColumnTitle) and the general
// component's lock (TCriticalSection). Each view belongs to what it shows and works on it in place.

#include "platform/db/Column.h" // complete: the methods give columns to scripts
#include "platform/vcl/Component.h"

#include <QObject>
#include <mutex>

namespace db {
class TDBGrid;
} // namespace db

namespace scripting {

class TDBGridColumnsView : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Count READ Count)
public:
    // The view of the grid's columns (made once, owned by the grid).
    static TDBGridColumnsView* Of(db::TDBGrid* grid);

    int Count() const;
    // Raises EListError for an index outside the collection.
    Q_INVOKABLE db::TColumn* GetItems(int Index) const;
    // Copies the given column's settings into the column at the index.
    Q_INVOKABLE void SetItems(int Index, db::TColumn* Value);
    Q_INVOKABLE db::TColumn* Add();
    Q_INVOKABLE void Delete(int Index);
    Q_INVOKABLE void Clear();
    Q_INVOKABLE void BeginUpdate();
    Q_INVOKABLE void EndUpdate();

private:
    explicit TDBGridColumnsView(db::TDBGrid* grid);
    db::TDBGrid* m_grid;
};

class TColumnTitleView : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int Alignment READ Alignment WRITE SetAlignment)
public:
    // The view of the column's title (made once, owned by the column).
    static TColumnTitleView* Of(db::TColumn* column);

    QString Caption() const;
    void SetCaption(const QString& value);
    int Color() const;
    void SetColor(int value);
    int Alignment() const;
    void SetAlignment(int value);

private:
    explicit TColumnTitleView(db::TColumn* column);
    db::TColumn* m_column;
};

// A recursive lock as scripts hold it: Enter and Leave in pairs, on the thread that runs the script. The view of a
// component's lock goes when the component starts going, before the lock does.
class TCriticalSectionView : public vcl::TObjectComponent {
    Q_OBJECT
public:
    // The view of a lock owned by `owner` (made once, a child of it).
    static TCriticalSectionView* Of(QObject* owner, std::recursive_mutex& lock);
    ~TCriticalSectionView() override;

    Q_INVOKABLE void Enter();
    Q_INVOKABLE void Acquire() { Enter(); }
    Q_INVOKABLE bool TryEnter();
    // Raises EInvalidOperation when the script has not entered the lock.
    Q_INVOKABLE void Leave();
    Q_INVOKABLE void Release() { Leave(); }

protected:
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;

private:
    TCriticalSectionView(QObject* owner, std::recursive_mutex& lock);
    std::recursive_mutex& m_lock;
    int m_entered = 0; // the script's own entries, left again when the view goes
};

// Describes the grid's Columns and a column's Title to the reflection layer (once per process).
bool RegisterGridViews();

} // namespace scripting
