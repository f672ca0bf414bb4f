/*
 * Keeps both ends of a connection-dataset link in step: the dataset's pointer and the connection's
 * list change together, in SetConnection or when Notification reports a removal. Opening travels
 * up from a dataset through CheckConnection, closing travels down through the list. Neither side
 * owns the other.
 */
#include "platform/db/Connection.h"

#include <algorithm>

namespace vcl {

void TCustomConnection::AddDataSet(TDBDataSet* DataSet) {
  if (std::find(FDataSets.begin(), FDataSets.end(), DataSet) == FDataSets.end()) FDataSets.push_back(DataSet);
}

void TCustomConnection::RemoveDataSet(TDBDataSet* DataSet) {
  FDataSets.erase(std::remove(FDataSets.begin(), FDataSets.end(), DataSet), FDataSets.end());
}

void TCustomConnection::CloseDataSets() {
  // A copy: closing may make a dataset let go of this connection.
  for (TDBDataSet* d : std::vector<TDBDataSet*>(FDataSets)) d->Close();
}

void TCustomConnection::ReleaseDataSets() {
  // Walks a copy because SetConnection(nullptr) calls RemoveDataSet, which erases from FDataSets.
  for (TDBDataSet* d : std::vector<TDBDataSet*>(FDataSets)) d->SetConnection(nullptr);
}

void TCustomConnection::SetConnected(bool Value) {
  if (ComponentState().Contains(csLoading)) {
    FStreamedConnected = Value;
    return;
  }
  if (Value)
    Open();
  else
    Close();
}

void TCustomConnection::Open() {
  if (!Connected()) DoConnect();
}

void TCustomConnection::Close() {
  if (!Connected()) return;
  CloseDataSets();
  DoDisconnect();
}

void TCustomConnection::Loaded() {
  TComponent::Loaded();
  if (FStreamedConnected && !ComponentState().Contains(csDesigning)) {
    // Cleared first, so a connect that raises is not repeated by another Loaded.
    FStreamedConnected = false;
    Open();
  }
}

TDBDataSet::~TDBDataSet() { SetConnection(nullptr); }

void TDBDataSet::SetConnection(TCustomConnection* Value) {
  if (Value == FConnection) return;
  // Must precede the relinking: closing may still need the old connection.
  if (Active()) Close();
  if (FConnection) {
    FConnection->RemoveDataSet(this);
    FConnection->RemoveFreeNotification(this);
  }
  FConnection = Value;
  if (FConnection) {
    FConnection->AddDataSet(this);
    FConnection->FreeNotification(this);
  }
}

void TDBDataSet::Notification(TComponent* AComponent, TOperation Operation) {
  TDataSet::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FConnection) {
    // A failing close must not skip the unlinking below, or FConnection would dangle once the
    // connection is freed.
    try {
      Close();
    } catch (...) {
    }
    FConnection->RemoveDataSet(this);
    FConnection = nullptr;
  }
}

TCustomConnection* TDBDataSet::CheckConnection() {
  if (!FConnection) DatabaseError("No database");
  if (!FConnection->Connected()) FConnection->Open();
  return FConnection;
}

}  // namespace vcl
