// The example's data: the orders table of orders.db in the folder the program runs in.
#pragma once

#include "OrdersDataBase.h"

class TOrdersData : public TOrdersDataBase {
 public:
  using TOrdersDataBase::TOrdersDataBase;
  KVFORM_HANDLERS(TOrdersDataBase)
};
