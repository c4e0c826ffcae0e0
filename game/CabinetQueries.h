#pragma once
// Null-safe questions to the cabinet interface in use: before game open sets
// the pointer (and in unit tests without a cabinet) they answer "no" and 0.
#include "cabinet/CabinetInterface.h"

namespace cabinet_query {

inline bool StakeAvailable() {
  CabinetInterface* c = GetCabinetInterface();
  return c != nullptr && c->StakeAvailable();
}
inline bool PayoutAvailable() {
  CabinetInterface* c = GetCabinetInterface();
  return c != nullptr && c->PayoutAvailable();
}
inline bool TransferAvailable() {
  CabinetInterface* c = GetCabinetInterface();
  return c != nullptr && c->TransferAvailable();
}
inline bool GameExit() {
  CabinetInterface* c = GetCabinetInterface();
  return c != nullptr && c->GameExit();
}
inline bool DemoMode() {
  CabinetInterface* c = GetCabinetInterface();
  return c != nullptr && c->DemoMode();
}
inline bool SingleMeter() {
  CabinetInterface* c = GetCabinetInterface();
  return c != nullptr && c->SingleMeterMode();
}
inline int BankGet() {
  CabinetInterface* c = GetCabinetInterface();
  return c != nullptr ? c->BankGet() : 0;
}
inline int CreditGet() {
  CabinetInterface* c = GetCabinetInterface();
  return c != nullptr ? c->CreditGet() : 0;
}
inline int StakeGet() {
  CabinetInterface* c = GetCabinetInterface();
  return c != nullptr ? c->StakeGet() : 0;
}
inline int LastWinPaid() {
  CabinetInterface* c = GetCabinetInterface();
  return c != nullptr ? c->LastWinPaid() : 0;
}
// The callers differ on what stands in for the jackpot value without a
// cabinet (a limit, no limit, nothing), so each names it.
inline int JackpotValue(int withoutCabinet) {
  CabinetInterface* c = GetCabinetInterface();
  return c != nullptr ? c->JackpotValue() : withoutCabinet;
}

}  // namespace cabinet_query
