/*
 * Checks that AgreementGate treats the agreement as accepted only when the stored text equals the
 * document's date, and that accepting stores that date. The tests keep a shared pointer to the
 * in-memory store they give the gate, so they can switch its failures on and off and look at what
 * was saved.
 */
#include "app/core/agreement/agreement_gate.h"

#include "app/core/agreement/memory_agreement_store.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

const QString kFailure = QStringLiteral(
    "Orvane could not read or save your agreement acceptance in the keyring. "
    "Unlock your keyring (or start a Secret Service keyring such as GNOME Keyring) "
    "and try again.");

AgreementDocument document() {
  return AgreementDocument(QStringLiteral("# Licence\nLast updated: 5 May 2025\n"));
}

TEST(AgreementGateTest, AcceptedOnlyForTheExactStoredDate) {
  struct Case {
    std::optional<QString> stored;
    bool accepted;
  };
  // The comparison is exact: an older date does not count, and neither does the right date with a
  // trailing space.
  const Case cases[] = {
      {std::nullopt, false},
      {QStringLiteral("5 May 2025"), true},
      {QStringLiteral("1 January 2024"), false},
      {QStringLiteral("5 May 2025 "), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.value_or(QStringLiteral("<none>")).toStdString());
    auto store = std::make_shared<MemoryAgreementStore>(c.stored);
    AgreementGate gate(document(), store);
    EXPECT_EQ(gate.isAccepted(), c.accepted);
    // Building a gate and asking it must not write to the store.
    EXPECT_TRUE(store->saves.isEmpty());
  }
}

TEST(AgreementGateTest, AcceptSavesTheDocumentDate) {
  auto store = std::make_shared<MemoryAgreementStore>(QStringLiteral("1 January 2024"));
  AgreementGate gate(document(), store);
  gate.accept();
  EXPECT_TRUE(gate.isAccepted());
  EXPECT_EQ(store->saves, QStringList{QStringLiteral("5 May 2025")});
  // A second gate over the same store shows that the acceptance comes from what was saved, not
  // from the first gate's memory.
  EXPECT_TRUE(AgreementGate(document(), store).isAccepted());
}

TEST(AgreementGateTest, StoreFailuresPropagateAndLeaveTheGateUnaccepted) {
  auto store = std::make_shared<MemoryAgreementStore>();
  store->failLoad = true;
  // The store is read while the gate is built, so a failed load means there is no gate at all.
  try {
    AgreementGate gate(document(), store);
    FAIL() << "the gate was built";
  } catch (const AgreementStoreFailure& failure) {
    EXPECT_EQ(failure.message(), kFailure);
  }

  store->failLoad = false;
  store->failSave = true;
  AgreementGate gate(document(), store);
  // A failed save must not count as acceptance. The same gate stays usable and accepts once the
  // store works again.
  EXPECT_THROW(gate.accept(), AgreementStoreFailure);
  EXPECT_FALSE(gate.isAccepted());
  store->failSave = false;
  gate.accept();
  EXPECT_TRUE(gate.isAccepted());
}

}  // namespace
}  // namespace orvane
