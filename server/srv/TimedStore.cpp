/*
 * Measures the wall-clock time spent inside another Store and adds it to a counter kept per
 * thread. Begin() wraps the inner store's transaction in one that forwards each call with the same
 * arguments and holds a Timer on the stack meanwhile. The Timer's destructor does the adding, so a
 * call that throws is counted as well. Nothing here sets the counter back to zero.
 */
#include "srv/TimedStore.h"

#include <chrono>

namespace srv {

namespace {

// Seconds as a running total. Each thread has its own copy, so adding needs no lock. If a thread
// reads 1.50 before some work and 1.58 after it, 0.08 seconds of that work went into the store.
thread_local double tStoreSeconds = 0;

// Adds its own lifetime to the thread's total. It has to be a named local, since an unnamed
// temporary would end before the forwarded call began. Two of them alive at once on one thread
// would count the same span twice.
class Timer {
public:
    // The steady clock never goes back, so a change of the system time cannot make a span
    // negative.
    Timer() : start_(std::chrono::steady_clock::now()) {}
    ~Timer() { tStoreSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }
    // A copy would add the same span a second time when it is destroyed.
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

private:
    std::chrono::steady_clock::time_point start_;
};

// A new method of StoreTransaction needs a forwarding override here too, with its Timer declared
// first; otherwise its time is missing from the total.
class TimedTransaction : public StoreTransaction {
public:
    explicit TimedTransaction(std::unique_ptr<StoreTransaction> inner) : inner_(std::move(inner)) {}
    ~TimedTransaction() override {
        Timer t;
        // The reset has to happen inside the body, while t is alive. Left to the member's own
        // destruction, which comes after the body's locals are gone, the rollback would run
        // untimed.
        inner_.reset();  // a rollback, when not committed
    }

    std::optional<int64_t> FindAccountByCode(const std::string& code) override {
        Timer t;
        // The return value is built before t is destroyed, so the whole inner call falls within
        // the measured span. The other methods that return a result rely on the same order.
        return inner_->FindAccountByCode(code);
    }
    int64_t CreateAccount(const std::string& code, int64_t now) override {
        Timer t;
        return inner_->CreateAccount(code, now);
    }
    bool LoadAccount(int64_t userId, AccountRecord& out) override {
        Timer t;
        return inner_->LoadAccount(userId, out);
    }
    void SaveAccount(const AccountRecord& record, const std::array<bool, kSectionCount>& changed) override {
        Timer t;
        inner_->SaveAccount(record, changed);
    }
    void PutToken(const std::string& tokenHash, int64_t userId, int64_t expiresAt) override {
        Timer t;
        inner_->PutToken(tokenHash, userId, expiresAt);
    }
    void DeleteTokensOf(int64_t userId) override {
        Timer t;
        inner_->DeleteTokensOf(userId);
    }
    std::optional<std::pair<int64_t, int64_t>> FindToken(const std::string& tokenHash, int64_t now) override {
        Timer t;
        return inner_->FindToken(tokenHash, now);
    }
    void ExtendToken(const std::string& tokenHash, int64_t expiresAt) override {
        Timer t;
        inner_->ExtendToken(tokenHash, expiresAt);
    }
    void StartPlay(const PlayRecord& play) override {
        Timer t;
        inner_->StartPlay(play);
    }
    std::optional<PlayRecord> CurrentPlay(int64_t userId) override {
        Timer t;
        return inner_->CurrentPlay(userId);
    }
    void SetPlayState(int64_t userId, int state, int win) override {
        Timer t;
        inner_->SetPlayState(userId, state, win);
    }
    int64_t AddPending(const PendingGrant& grant) override {
        Timer t;
        return inner_->AddPending(grant);
    }
    std::vector<PendingGrant> ListPending(int64_t userId, const std::string& kind, int64_t now) override {
        Timer t;
        return inner_->ListPending(userId, kind, now);
    }
    void DeletePending(const PendingGrant& grant) override {
        Timer t;
        inner_->DeletePending(grant);
    }
    void DeletePendingKind(int64_t userId, const std::string& kind) override {
        Timer t;
        inner_->DeletePendingKind(userId, kind);
    }
    void DeletePendingRef(int64_t userId, const std::string& kind, const std::string& ref) override {
        Timer t;
        inner_->DeletePendingRef(userId, kind, ref);
    }
    std::vector<RankRow> TopScores(int n) override {
        Timer t;
        return inner_->TopScores(n);
    }
    int64_t CountAbove(int64_t score, int64_t userId) override {
        Timer t;
        return inner_->CountAbove(score, userId);
    }
    int64_t SdkUserId(const std::string& openid, int64_t now) override {
        Timer t;
        return inner_->SdkUserId(openid, now);
    }
    void AddSdkEvent(const std::string& uuid, const std::string& eventId, const std::string& detail,
                     const std::string& extra, int64_t now) override {
        Timer t;
        inner_->AddSdkEvent(uuid, eventId, detail, extra, now);
    }
    void PruneSdkEvents(int64_t before) override {
        Timer t;
        inner_->PruneSdkEvents(before);
    }
    void CapSdkEventsOf(const std::string& uuid, int keepPerDevice) override {
        Timer t;
        inner_->CapSdkEventsOf(uuid, keepPerDevice);
    }
    std::vector<AccountSummary> FindAccounts(const std::string& text, int limit) override {
        Timer t;
        return inner_->FindAccounts(text, limit);
    }
    void SetBanned(int64_t userId, bool banned) override {
        Timer t;
        inner_->SetBanned(userId, banned);
    }
    std::vector<int64_t> TokensOf(int64_t userId, int64_t now) override {
        Timer t;
        return inner_->TokensOf(userId, now);
    }
    void AddAudit(const AuditRow& row) override {
        Timer t;
        inner_->AddAudit(row);
    }
    std::vector<AuditRow> ListAudit(int64_t userId, int64_t beforeId, int limit) override {
        Timer t;
        return inner_->ListAudit(userId, beforeId, limit);
    }
    EconomyTotals Economy() override {
        Timer t;
        return inner_->Economy();
    }
    std::vector<std::pair<AccountSummary, int64_t>> TopSpenders(const std::string& currency, int limit) override {
        Timer t;
        return inner_->TopSpenders(currency, limit);
    }
    void TouchProbe(int64_t now) override {
        Timer t;
        inner_->TouchProbe(now);
    }
    void Commit() override {
        Timer t;
        // The inner transaction is kept after the commit and goes only with this wrapper, so its
        // destructor is timed separately.
        inner_->Commit();
    }

private:
    // Owned by this wrapper and released only in the destructor, so the methods above can use it
    // without a check.
    std::unique_ptr<StoreTransaction> inner_;
};

class TimedStore : public Store {
public:
    explicit TimedStore(std::unique_ptr<Store> inner) : inner_(std::move(inner)) {}
    std::unique_ptr<StoreTransaction> Begin() override {
        Timer t;
        // The span covers the inner Begin() and the making of the wrapper. What the caller does
        // between two calls on the transaction is not counted, even though the transaction is
        // open.
        return std::make_unique<TimedTransaction>(inner_->Begin());
    }

private:
    std::unique_ptr<Store> inner_;
};

}  // namespace

// Takes over the inner store, which must not be null, as Begin() calls it without a check.
std::unique_ptr<Store> MakeTimedStore(std::unique_ptr<Store> inner) { return std::make_unique<TimedStore>(std::move(inner)); }
// Gives the calling thread's total, so both readings of a difference must be taken on the thread
// that did the work.
double StoreSecondsOnThisThread() { return tStoreSeconds; }

}  // namespace srv
