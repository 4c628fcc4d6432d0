#pragma once

#include "screens/print/CardPrintWindow.h"
#include "widgets/ScreenOf.h"

// The card editor's two windows for the card on screen, by the forms' names: TfrmStampaScadenza
// prints it at once, TfrmStartup is its print preview.
using TfrmStampaScadenza = ScreenOf<CardPrintWindow, CardPrintWindow::Delivery::Print>;
using TfrmStartup = ScreenOf<CardPrintWindow, CardPrintWindow::Delivery::Preview>;
