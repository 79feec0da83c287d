// Named parameters for the engine, whose SQL knows only positional '?' markers. A ":NAME" outside
// '...' strings, "..." identifiers and -- or /* */ comments becomes '?'; a name may be used
// several times and then stands for every place. "::" is a colon, not a parameter (it reaches
// the engine as one ':').
//
// PSQL refers to its own variables as ":VAR", so procedural text is passed as written:
// - in EXECUTE BLOCK only the block's parameter list (up to the AS that opens its body) takes
//   parameters, as in  EXECUTE BLOCK (ID INTEGER = :ID) AS BEGIN ... :ID ... END;
// - statements that begin with CREATE, ALTER or RECREATE (DDL, which takes no parameters, and
//   the bodies of procedures, triggers and functions) are not searched at all.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/SysString.h"

struct TFBParsedSQL {
  // The text for the engine, in UTF-8.
  std::string Text;
  // The distinct names, upper-cased, in the order of first use.
  std::vector<String> Names;
  // For each '?' of Text in order, the index of its name in Names.
  std::vector<int> Positions;
};

TFBParsedSQL FBParseSQL(const String& sql);
