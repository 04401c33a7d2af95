#pragma once
// The business-card file and its printing.
//
// BrowsePrintBusinessCards lists the cards by business name or by name (the
// two tabs), adds, changes, copies and deletes them through UpdatePrintCards,
// prints them in seven card styles and as return-address labels (first tab
// only), and clears the whole file with ClearAllCards, then closes.
// UpdatePrintCards edits one card with its photograph, loaded from a GIF, BMP
// or JPEG file typed in or chosen with "..."; the photograph the card holds is
// kept until another picture has been read, so moving through the form, a
// blank name, a cancelled file dialog or a file that cannot be read never
// loses it. A copied card starts without one.
//
// PrintCardsStyle1..7 and PrintReturnAddressLabels print every card in
// business-name order, one card or label per record, on the label definition
// chosen; the card styles print the photograph half an inch square.
#include "platform/ui/registry.h"

namespace tolve {

// Registers the browse, the form, the clearing process and the eight reports.
void RegisterBusinessCardProcedures(ui::Registry& registry);

}  // namespace tolve
