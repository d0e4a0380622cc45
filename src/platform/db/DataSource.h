#pragma once

#include "platform/db/DataSetTypes.h"
#include "platform/vcl/Component.h"

#include <functional>
#include <vector>

namespace db {

class TDataLink;
class TDataSet;
class TField;

class TDataSource : public vcl::TObjectComponent {
    Q_OBJECT
    Q_PROPERTY(bool AutoEdit READ AutoEdit WRITE SetAutoEdit)
public:
    explicit TDataSource(vcl::TComponent* AOwner = nullptr);
    ~TDataSource() override;
    TDataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet* ds);
    TDataSetState State() const;
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool v);
    // Controls may put the data set into edit mode themselves (on by default).
    bool AutoEdit() const { return m_autoEdit; }
    void SetAutoEdit(bool v) { m_autoEdit = v; }
    // Puts a browsed data set into edit mode when AutoEdit is on.
    void Edit();
    std::function<void(TDataSource* Sender, TField* Field)> OnDataChange;
    std::function<void(TDataSource* Sender)> OnStateChange;

private:
    friend class TDataLink;
    friend class TDataSet;
    void Send(TDataEvent event, qintptr info);
    TDataSet* m_dataSet = nullptr;
    std::vector<TDataLink*> m_links;
    bool m_enabled = true;
    bool m_autoEdit = true;
};

} // namespace db
