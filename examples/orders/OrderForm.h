// The example's form: one order at a time through data-aware controls, a navigator to move and
// edit, and File > Print order, which prints it on the order form document into a PDF file.
#pragma once

#include "OrderFormBase.h"
#include "OrdersData.h"

class TOrderForm : public TOrderFormBase {
 public:
  using TOrderFormBase::TOrderFormBase;
  KVFORM_HANDLERS(TOrderFormBase)

 private:
  TOrdersData* Data = nullptr;
  // A field of the order form document as the current order fills it.
  void PrintField(vcl::TObject* Sender, const vcl::AnsiString& Name, kvKfm::TFieldFormat Format, vcl::AnsiString& Text);
  void OrderChanged(vcl::TObject* Sender, vcl::TField* Field);
};
