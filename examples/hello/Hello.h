// The main form of the example: THelloBase, which the build makes from Hello.dfm, holds the
// components; this class adds what the handlers do.
#pragma once

#include "HelloBase.h"

class THello : public THelloBase {
 public:
  using THelloBase::THelloBase;
  // Every handler Hello.dfm names, declared here by the generated header; Hello.cpp defines them.
  KVFORM_HANDLERS(THelloBase)
};
