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

}  // namespace cabinet_query
