#pragma once

// The whole GSDML element model and its decoder.
//
//   quildor::TGSDML doc;
//   if (doc.Decode_GSDML(folder_with_separator, file_name)) {       // XmlParseError when malformed
//       const auto& ap = *doc.ProfileBody->ApplicationProcess;
//       for (const auto& dap : ap.DeviceAccessPointList->DevAccPointItemList)
//           show(doc.GetString_ExternalTextList(dap->ModuleInfo->FName));
//   } else {
//       report(doc.Last_Error());                                   // first rule that failed
//   }
//
// - Every child object is a std::unique_ptr (null until its element is found,
//   unless the class says it is created with its owner); every list is a
//   TOwningList with `Items` (std::vector<std::unique_ptr<T>>) and `Count()`.
// - Every text is a std::string_view into the document's own storage: valid
//   while the document lives, not NUL-terminated (copy to std::string where a
//   C string or a longer life is needed).
// - Numbers are stored in their declared width (uint8_t/uint16_t/uint32_t,
//   int32_t where signed).

#include "gsdml/GSDML_Diagnosis.h"
#include "gsdml/GSDML_IOData.h"
#include "gsdml/GSDML_Interface.h"
#include "gsdml/GSDML_Modules.h"
#include "gsdml/OwningList.h"
#include "gsdml/TextArena.h"
#include "gsdml/UPROFINET_GSDML_Decode.h"
