// A database connection that datasets work through, and the dataset that works through one. The
// connection keeps its datasets: it closes them before it disconnects and lets them go when it is
// freed; a dataset closes itself and lets go when its connection is removed. The engines' drivers
// build their databases and datasets on these two.
#pragma once

#include <vector>

#include "platform/db/DB.h"

namespace vcl {

class TDBDataSet;

class TCustomConnection : public TComponent {
  VCL_CLASS(TCustomConnection, TComponent)
 public:
  using TComponent::TComponent;
  virtual bool Connected() const = 0;
  // While a form file is being read the value waits for Loaded, where it connects (not at design
  // time); otherwise it connects or disconnects now.
  void SetConnected(bool Value);
  // Connects now, also while a form file is being read (a dataset opening in Loaded needs it).
  void Open();
  // Closes the datasets, then disconnects.
  void Close();
  void Loaded() override;

  void AddDataSet(TDBDataSet* DataSet);
  void RemoveDataSet(TDBDataSet* DataSet);

 protected:
  // Before disconnecting.
  void CloseDataSets();
  // From the destructor: the datasets forget this connection.
  void ReleaseDataSets();
  // The engine's own steps, called only when not connected / connected; a failing connect raises
  // and leaves the connection closed.
  virtual void DoConnect() = 0;
  virtual void DoDisconnect() = 0;

 private:
  std::vector<TDBDataSet*> FDataSets;
  bool FStreamedConnected = false;
};

class TDBDataSet : public TDataSet {
  VCL_CLASS(TDBDataSet, TDataSet)
 public:
  using TDataSet::TDataSet;
  // Descendants close themselves in their own destructors (closing reaches their engine's state).
  ~TDBDataSet() override;

  TCustomConnection* Connection() const { return FConnection; }
  // Closes the dataset when it is open and the connection changes.
  void SetConnection(TCustomConnection* Value);
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  // The connection, connected; raises EDatabaseError "No database" without one.
  TCustomConnection* CheckConnection();

 private:
  TCustomConnection* FConnection = nullptr;
};

}  // namespace vcl
