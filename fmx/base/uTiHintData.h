// Help texts of a control, as a host application supplies them: per language a title, short and
// long descriptions, a featured text and links. The framework only reads these objects; their
// provider keeps them alive.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/rtl/SysObjects.h"
#include "platform/rtl/SysString.h"

class TiHintLink : public TObject {
 public:
  String Title;
  String URL;

  // A new link with copies of both texts; the caller owns it.
  TiHintLink* Clone() const;
  // Both texts empty.
  bool IsEmpty() const { return Title.empty() && URL.empty(); }
};

// Owns its links.
using TiHintLinkList = std::vector<std::unique_ptr<TiHintLink>>;

// The texts of one language.
class TiHintText : public TObject {
 public:
  String Title;            // the preferred title
  String Name;             // the title when there is no Title
  String Description;      // short: hint bubbles
  String LongDescription;  // long: help cards
  String Featured;         // shown on a help card when the entry is featured
  TiHintLinkList Links;
};

// What a control's hint-data function returns.
class TiHintData : public TObject {
 public:
  // The version the documented feature came with; empty for none.
  String IntroducedVersion;
  // By language tag, such as "en-CA"; owns its texts.
  std::map<String, std::unique_ptr<TiHintText>> Texts;
  bool Featured = false;
};

// The texts chosen for one display.
struct TiHintTextSimple {
  String Name;
  String Description;
  String Featured;
  // The chosen text's links, shared, not copied; nullptr when no text was found.
  const TiHintLinkList* Links = nullptr;
};

// A control's hint data, fetched only when shown. The data may be nullptr: no hint.
using TiHintDataFunc = std::function<TiHintData*()>;
