/*
 * Replaces the process's allocation, lock and wait functions with hooks that forward to the C
 * library and count the calls made by a watched thread. A hook asks compter whether to count, then
 * hands its return address to noter, which charges the current instance and ties the event to a
 * recorded call stack. Watching and the current instance are set per thread, but the tables of
 * stacks and callers are shared without a lock, so one thread at a time may be watched.
 * reperesModule must come before counting, since a stack is classed as inside the module or not
 * when first recorded.
 */
#include "Interposition.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <new>
#include <pthread.h>
#include <semaphore.h>

// The C library's own allocator, which the definitions below forward to.
extern "C"
{
    // These are linked by name because a lookup through dlsym may itself allocate, which would
    // lead back into the malloc hook before it had anything to forward to.
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void __libc_free (void*);
    void* __libc_memalign (std::size_t, std::size_t);
}

namespace marelo::stress
{
namespace
{
    constexpr int profondeurPile = 32;
    constexpr int maxSites = 64;
    constexpr int maxPlages = 16;
    /** Frames of the counter itself at the top of every stack it takes: noter, then the hook. */
    constexpr int cadresInternes = 2;

    // Plain thread-local words of the executable: reading them never allocates.
    thread_local bool surveille = false;
    thread_local bool occupe = false; // the counter is running: what it calls is not counted
    // -1 means that no instance is being run.
    thread_local int instanceCourante = -1;
    // Nanoseconds spent taking stacks on this thread since prendreTempsDuCompteur last cleared it.
    thread_local std::int64_t tempsCompteur = 0;

    // Row 0 holds events outside any instance; instance i uses row i + 1.
    std::atomic<std::uint64_t> comptes[maxInstances + 1][nombreSortes];
    std::atomic<std::uint64_t> comptesModule[nombreSortes];

    struct Site
    {
        Sorte sorte;
        std::uintptr_t cle;
        std::atomic<std::uint64_t> nombre;
        int profondeur;
        void* pile[profondeurPile];
        bool dansModule;
    };

    // Written by the one watched thread at a time, read once it has stopped or is paused.
    Site sites[maxSites];
    // Raised only after the new entry is filled, so a reader that loads it with acquire finds
    // complete entries below it.
    std::atomic<int> nombreSites{ 0 };
    // Events that could not be tied to a stack because the table of sites was full.
    std::atomic<std::uint64_t> debordement[nombreSortes];

    struct Plage
    {
        // fin is excluded from the range.
        std::uintptr_t debut, fin;
    };
    Plage plages[maxPlages];
    std::atomic<int> nombrePlages{ 0 };
    char chemin[4096];

    int indice (Sorte s) noexcept
    {
        // The enumerators index the counter arrays directly, so their values must stay within 0 to
        // nombreSortes - 1.
        return static_cast<int> (s);
    }

    std::uintptr_t empreinte (void* const* pile, int n) noexcept
    {
        std::uintptr_t h = 1469598103934665603ull;
        // The counter's own frames are left out of the key. Each step mixes in one return address,
        // so the order of the frames matters as well as their values.
        for (int i = cadresInternes; i < n; ++i)
            h = (h ^ reinterpret_cast<std::uintptr_t> (pile[i])) * 1099511628211ull;
        return h;
    }

    Site* trouver (Sorte s, std::uintptr_t cle) noexcept
    {
        const int n = nombreSites.load (std::memory_order_relaxed);
        // The key stands for the whole stack here; frames are not compared one by one. The same
        // stack under another kind is a separate site.
        for (int i = 0; i < n; ++i)
            if (sites[i].sorte == s && sites[i].cle == cle)
                return &sites[i];
        return nullptr;
    }

    Site* ajouter (Sorte s, std::uintptr_t cle, void* const* pile, int n) noexcept
    {
        const int i = nombreSites.load (std::memory_order_relaxed);
        // A full table is not recycled. The null result makes noter count the event in debordement
        // instead.
        if (i >= maxSites)
            return nullptr;

        auto& site = sites[i];
        site.sorte = s;
        site.cle = cle;
        site.nombre.store (0, std::memory_order_relaxed);
        site.profondeur = n;
        site.dansModule = false;
        for (int k = 0; k < n; ++k)
        {
            site.pile[k] = pile[k];
            // One frame in the module is enough, at any depth: an allocation made by a library on
            // the module's behalf still belongs to the module.
            site.dansModule = site.dansModule || dansLeModule (pile[k]);
        }
        nombreSites.store (i + 1, std::memory_order_release);
        return &site;
    }

    /** Where the hooks were called from, per kind: a cheap key that tells when a stack is worth
        taking again. */
    struct Appelant
    {
        Sorte sorte;
        std::uintptr_t adresse;
        std::uint64_t vus;
        // Points into sites, and is null while no stack from this caller could be stored.
        Site* dernier;
    };
    constexpr int maxAppelants = 256;
    Appelant appelants[maxAppelants];
    int nombreAppelants = 0; // the watched thread's alone

    /** Stacks taken in full for each caller before sampling starts, and the sampling interval. */
    constexpr std::uint64_t pilesCompletes = 256;
    constexpr std::uint64_t echantillonnage = 256;

    Appelant* appelantDe (Sorte s, std::uintptr_t adresse) noexcept
    {
        for (int i = 0; i < nombreAppelants; ++i)
            if (appelants[i].adresse == adresse && appelants[i].sorte == s)
                return &appelants[i];
        // Without an entry there is no count of calls and no last stack, so noter takes a full
        // stack for each further event of such a caller.
        if (nombreAppelants == maxAppelants)
            return nullptr;
        appelants[nombreAppelants] = { s, adresse, 0, nullptr };
        return &appelants[nombreAppelants++];
    }

    /** Counts one event of the watched thread. Taking a stack walks the unwinder, which costs
        microseconds, and some events come every block: each immediate caller has its first stacks
        taken in full, then one in echantillonnage; the events in between count with the last stack
        taken from that caller. */
    __attribute__ ((noinline)) void noter (Sorte s, void* adresseAppelant) noexcept
    {
        // backtrace and what it calls may allocate or lock, which comes back through the hooks.
        // This flag makes compter refuse those calls; without it noter would recurse.
        occupe = true;

        // An index outside the table is charged to row 0, like an event outside any instance,
        // rather than written out of bounds.
        const int i = instanceCourante >= -1 && instanceCourante < maxInstances ? instanceCourante : -1;
        comptes[i + 1][indice (s)].fetch_add (1, std::memory_order_relaxed);

        auto* appelant = appelantDe (s, reinterpret_cast<std::uintptr_t> (adresseAppelant));
        Site* site = appelant != nullptr ? appelant->dernier : nullptr;
        const auto vus = appelant != nullptr ? ++appelant->vus : 0;

        // vus already includes this event, so a caller has stacks taken for calls 1 to 256, then
        // for 512, 768 and so on. A null site forces a stack whatever the count.
        if (site == nullptr || vus <= pilesCompletes || vus % echantillonnage == 0)
        {
            // Only the stack work is timed. Callers that time a block subtract this amount, so the
            // cost of sampling does not pass for the block's own.
            const auto debut = std::chrono::steady_clock::now();
            void* pile[profondeurPile];
            const int n = backtrace (pile, profondeurPile);
            const auto cle = empreinte (pile, n);
            site = trouver (s, cle);
            if (site == nullptr)
                site = ajouter (s, cle, pile, n);
            // This may store null when the table is full, in which case the next call from here
            // takes a stack again.
            if (appelant != nullptr)
                appelant->dernier = site;
            tempsCompteur += std::chrono::duration_cast<std::chrono::nanoseconds> (
                                 std::chrono::steady_clock::now() - debut)
                                 .count();
        }

        // The event is already in comptes at this point, so total includes it even though no stack
        // can be shown for it.
        if (site == nullptr)
            debordement[indice (s)].fetch_add (1, std::memory_order_relaxed);
        else
        {
            site->nombre.fetch_add (1, std::memory_order_relaxed);
            if (site->dansModule)
                comptesModule[indice (s)].fetch_add (1, std::memory_order_relaxed);
        }

        occupe = false;
    }

    bool compter() noexcept
    {
        // Both flags are thread-local, so threads that are not watched pay for two reads at most
        // and never touch the shared tables.
        return surveille && !occupe;
    }

    // Forced inlining keeps this helper out of the stack. The top two frames are then noter and
    // the exported hook, which is what cadresInternes relies on; an extra frame would shift each
    // recorded stack.
    inline __attribute__ ((always_inline)) void* allouerAligne (std::size_t alignement, std::size_t taille,
                                                                void* appelant) noexcept
    {
        void* p = __libc_memalign (alignement, taille);
        if (compter())
            noter (Sorte::allocation, appelant);
        return p;
    }

    inline __attribute__ ((always_inline)) void* nouveau (std::size_t taille, void* appelant)
    {
        // operator new must return a non-null pointer even for size 0, where malloc may give null,
        // hence the 1. Calling __libc_malloc rather than malloc avoids counting the event twice.
        void* p = __libc_malloc (taille == 0 ? 1 : taille);
        if (compter())
            noter (Sorte::allocation, appelant);
        // Checked after noter, so a failed attempt is counted too.
        if (p == nullptr)
            throw std::bad_alloc();
        return p;
    }

    inline __attribute__ ((always_inline)) void rendre (void* p, void* appelant) noexcept
    {
        // Freeing null does nothing and is not counted as an event.
        if (p != nullptr && compter())
            noter (Sorte::liberation, appelant);
        __libc_free (p);
    }

    /** The C library's own definition of a function this executable replaces, looked up once. */
    template <typename Fonction>
    Fonction laBibliotheque (std::atomic<Fonction>& cache, const char* nom) noexcept
    {
        auto f = cache.load (std::memory_order_acquire);
        if (f == nullptr)
        {
            // RTLD_NEXT searches after this executable. The default search would find the hook
            // itself, which would then call itself without end. Two threads arriving together look
            // up and store the same address.
            f = reinterpret_cast<Fonction> (dlsym (RTLD_NEXT, nom));
            cache.store (f, std::memory_order_release);
        }
        return f;
    }

    std::atomic<int (*) (pthread_mutex_t*)> verrouReel{ nullptr };
    std::atomic<int (*) (pthread_mutex_t*, const timespec*)> verrouTempsReel{ nullptr };
    std::atomic<int (*) (pthread_rwlock_t*)> lectureReelle{ nullptr }, ecritureReelle{ nullptr };
    std::atomic<int (*) (pthread_cond_t*, pthread_mutex_t*)> conditionReelle{ nullptr };
    std::atomic<int (*) (pthread_cond_t*, pthread_mutex_t*, const timespec*)> conditionTempsReelle{ nullptr };
    std::atomic<int (*) (sem_t*)> semaphoreReel{ nullptr };

    auto verrouDeLaBibliotheque() noexcept
    {
        return laBibliotheque (verrouReel, "pthread_mutex_lock");
    }
    auto verrouTempsDeLaBibliotheque() noexcept
    {
        return laBibliotheque (verrouTempsReel, "pthread_mutex_timedlock");
    }
    auto lectureDeLaBibliotheque() noexcept
    {
        return laBibliotheque (lectureReelle, "pthread_rwlock_rdlock");
    }
    auto ecritureDeLaBibliotheque() noexcept
    {
        return laBibliotheque (ecritureReelle, "pthread_rwlock_wrlock");
    }
    auto conditionDeLaBibliotheque() noexcept
    {
        return laBibliotheque (conditionReelle, "pthread_cond_wait");
    }
    auto conditionTempsDeLaBibliotheque() noexcept
    {
        return laBibliotheque (conditionTempsReelle, "pthread_cond_timedwait");
    }
    auto semaphoreDeLaBibliotheque() noexcept
    {
        return laBibliotheque (semaphoreReel, "sem_wait");
    }

    /** A lock free right now costs no wait; one held by another thread is a wait. essayer returns 0
        when it took the lock, EBUSY when it is held, another code on error. */
    template <typename Essai, typename Prise>
    inline __attribute__ ((always_inline)) int prendre (Essai essayer, Prise prendreVraiment,
                                                        void* appelant) noexcept
    {
        // Threads that are not watched go straight to the real function, with no attempt first.
        if (!compter())
            return prendreVraiment();
        const int r = essayer();
        // Three outcomes: 0 means the lock is now held and counts as verrou, an error goes back to
        // the caller uncounted, and EBUSY falls through to the real, blocking call.
        if (r != EBUSY)
        {
            if (r == 0)
                noter (Sorte::verrou, appelant);
            return r;
        }
        // Noted before blocking, so a wait that later times out or fails has still been counted.
        noter (Sorte::attente, appelant);
        return prendreVraiment();
    }
} // namespace

void surveillerCeFil (bool oui) noexcept
{
    // Acts on the calling thread alone, so the thread to be watched has to call it itself.
    surveille = oui;
}

std::int64_t prendreTempsDuCompteur() noexcept
{
    // Reading also clears: one call before a timed stretch discards older time, and a second one
    // after it returns what the counter spent within the stretch.
    const auto t = tempsCompteur;
    tempsCompteur = 0;
    return t;
}

void definirInstance (int i) noexcept
{
    instanceCourante = i;
}

std::uint64_t compte (Sorte s, int instance) noexcept
{
    // -1 is a valid argument and reads the row for events outside any instance.
    if (instance < -1 || instance >= maxInstances)
        return 0;
    return comptes[instance + 1][indice (s)].load (std::memory_order_relaxed);
}

std::uint64_t total (Sorte s) noexcept
{
    std::uint64_t n = 0;
    // Starting at -1 includes the events that happened outside any instance.
    for (int i = -1; i < maxInstances; ++i)
        n += compte (s, i);
    return n;
}

std::uint64_t totalDansModule (Sorte s) noexcept
{
    return comptesModule[indice (s)].load (std::memory_order_relaxed);
}

void remettreAZero() noexcept
{
    for (auto& ligne : comptes)
        for (auto& c : ligne)
            c.store (0, std::memory_order_relaxed);
    for (int s = 0; s < nombreSortes; ++s)
    {
        comptesModule[s].store (0, std::memory_order_relaxed);
        debordement[s].store (0, std::memory_order_relaxed);
    }
    // The entries themselves stay in place and are overwritten as new stacks arrive, so a pile
    // pointer obtained from site no longer describes the same stack afterwards.
    nombreSites.store (0, std::memory_order_release);
    // Callers keep pointers into sites, so both tables must be emptied together; a caller left
    // over would add its events to whichever stack took the old slot. The counter is a plain int,
    // so the watched thread must not be counting meanwhile.
    nombreAppelants = 0;
}

bool reperesModule (const char* nom)
{
    struct Recherche
    {
        const char* nom;
        int trouves;
    } recherche{ nom, 0 };

    dl_iterate_phdr (
        [] (dl_phdr_info* info, std::size_t, void* donnees)
        {
            auto& r = *static_cast<Recherche*> (donnees);
            // Any part of the loaded path may match. Returning 0 moves on to the next object,
            // while the 1 at the end stops at the first match.
            if (info->dlpi_name == nullptr || std::strstr (info->dlpi_name, r.nom) == nullptr)
                return 0;
            std::snprintf (chemin, sizeof chemin, "%s", info->dlpi_name);
            for (int k = 0; k < info->dlpi_phnum && r.trouves < maxPlages; ++k)
            {
                const auto& en = info->dlpi_phdr[k];
                // Only PT_LOAD segments are mapped as the object's memory. With a load address of
                // 0x10000, a segment at 0x1000 of size 0x2000 covers 0x11000 up to but not
                // including 0x13000.
                if (en.p_type != PT_LOAD)
                    continue;
                const auto debut = static_cast<std::uintptr_t> (info->dlpi_addr + en.p_vaddr);
                plages[r.trouves++] = { debut, debut + en.p_memsz };
            }
            return 1;
        },
        &recherche);

    // Published after the ranges are written. When nothing matched the count is 0, and
    // dansLeModule then answers false for any address.
    nombrePlages.store (recherche.trouves, std::memory_order_release);
    return recherche.trouves > 0;
}

const char* cheminModule() noexcept
{
    return chemin;
}

void prechauffer()
{
    void* pile[4];
    // The first backtrace can load the unwinder's library, which allocates. Doing it here, like
    // the lookups below, keeps that cost out of the measured calls.
    backtrace (pile, 4);
    verrouDeLaBibliotheque();
    verrouTempsDeLaBibliotheque();
    lectureDeLaBibliotheque();
    ecritureDeLaBibliotheque();
    conditionDeLaBibliotheque();
    conditionTempsDeLaBibliotheque();
    semaphoreDeLaBibliotheque();
}

int nombreDeSites() noexcept
{
    return nombreSites.load (std::memory_order_acquire);
}

SiteBrut site (int i) noexcept
{
    // i must be below nombreDeSites; it is not checked. The returned stack points into the table
    // past the counter's own frames, so the caller must neither free it nor keep it across a
    // reset.
    const auto& s = sites[i];
    const int n = s.profondeur > cadresInternes ? s.profondeur - cadresInternes : 0;
    return { s.sorte, s.nombre.load (std::memory_order_relaxed), n, s.pile + cadresInternes };
}

std::uint64_t horsSites (Sorte s) noexcept
{
    return debordement[indice (s)].load (std::memory_order_relaxed);
}

bool dansLeModule (const void* adresse) noexcept
{
    const auto a = reinterpret_cast<std::uintptr_t> (adresse);
    const int n = nombrePlages.load (std::memory_order_acquire);
    for (int i = 0; i < n; ++i)
        if (a >= plages[i].debut && a < plages[i].fin)
            return true;
    return false;
}
} // namespace marelo::stress

//==============================================================================
// The definitions every object of the process binds to (exported by the executable's dynamic list).
using marelo::stress::Sorte;

extern "C"
{
    // The return address has to be read in the hook itself, where it names the code that called
    // malloc. It is the cheap key by which noter recognises a caller.
    void* malloc (std::size_t taille) noexcept
    {
        void* p = __libc_malloc (taille);
        if (marelo::stress::compter())
            marelo::stress::noter (Sorte::allocation, __builtin_return_address (0));
        return p;
    }

    void* calloc (std::size_t nombre, std::size_t taille) noexcept
    {
        void* p = __libc_calloc (nombre, taille);
        if (marelo::stress::compter())
            marelo::stress::noter (Sorte::allocation, __builtin_return_address (0));
        return p;
    }

    void* realloc (void* ancien, std::size_t taille) noexcept
    {
        void* p = __libc_realloc (ancien, taille);
        // A realloc is one event even when the block moves: a size of 0 counts as a release, any
        // other size as an allocation.
        if (marelo::stress::compter())
            marelo::stress::noter (taille == 0 ? Sorte::liberation : Sorte::allocation,
                                   __builtin_return_address (0));
        return p;
    }

    void free (void* p) noexcept
    {
        marelo::stress::rendre (p, __builtin_return_address (0));
    }

    void* memalign (std::size_t alignement, std::size_t taille) noexcept
    {
        return marelo::stress::allouerAligne (alignement, taille, __builtin_return_address (0));
    }

    void* aligned_alloc (std::size_t alignement, std::size_t taille) noexcept
    {
        return marelo::stress::allouerAligne (alignement, taille, __builtin_return_address (0));
    }

    int posix_memalign (void** resultat, std::size_t alignement, std::size_t taille) noexcept
    {
        // A power of two shares no bit with the number below it: 16 & 15 is 0, whereas 24 & 23 is
        // 16 and is refused. Errors are returned as codes, and *resultat is left untouched.
        if (alignement < sizeof (void*) || (alignement & (alignement - 1)) != 0)
            return EINVAL;
        void* p = marelo::stress::allouerAligne (alignement, taille, __builtin_return_address (0));
        if (p == nullptr)
            return ENOMEM;
        *resultat = p;
        return 0;
    }

    int pthread_mutex_lock (pthread_mutex_t* m) noexcept
    {
        return marelo::stress::prendre ([m] { return pthread_mutex_trylock (m); },
                                        [m] { return marelo::stress::verrouDeLaBibliotheque() (m); },
                                        __builtin_return_address (0));
    }

    int pthread_mutex_timedlock (pthread_mutex_t* m, const timespec* limite) noexcept
    {
        // On a watched thread the time limit matters only if the first attempt finds the mutex
        // held.
        return marelo::stress::prendre ([m] { return pthread_mutex_trylock (m); },
                                        [m, limite]
                                        { return marelo::stress::verrouTempsDeLaBibliotheque() (m, limite); },
                                        __builtin_return_address (0));
    }

    int pthread_rwlock_rdlock (pthread_rwlock_t* v) noexcept
    {
        return marelo::stress::prendre ([v] { return pthread_rwlock_tryrdlock (v); },
                                        [v] { return marelo::stress::lectureDeLaBibliotheque() (v); },
                                        __builtin_return_address (0));
    }

    int pthread_rwlock_wrlock (pthread_rwlock_t* v) noexcept
    {
        return marelo::stress::prendre ([v] { return pthread_rwlock_trywrlock (v); },
                                        [v] { return marelo::stress::ecritureDeLaBibliotheque() (v); },
                                        __builtin_return_address (0));
    }

    int sem_wait (sem_t* s) noexcept
    {
        // sem_trywait reports through errno, so its result is translated to the convention of
        // prendre: EAGAIN becomes EBUSY and leads to the real wait, while other errors return -1
        // uncounted.
        return marelo::stress::prendre (
            [s] { return sem_trywait (s) == 0 ? 0 : (errno == EAGAIN ? EBUSY : -1); },
            [s] { return marelo::stress::semaphoreDeLaBibliotheque() (s); }, __builtin_return_address (0));
    }

    // Waiting on a condition always gives the processor up until another thread signals it.
    int pthread_cond_wait (pthread_cond_t* c, pthread_mutex_t* m) noexcept
    {
        if (marelo::stress::compter())
            marelo::stress::noter (Sorte::attente, __builtin_return_address (0));
        return marelo::stress::conditionDeLaBibliotheque() (c, m);
    }

    int pthread_cond_timedwait (pthread_cond_t* c, pthread_mutex_t* m, const timespec* limite) noexcept
    {
        // Counted on entry, so a wait whose limit has already passed is an event as well.
        if (marelo::stress::compter())
            marelo::stress::noter (Sorte::attente, __builtin_return_address (0));
        return marelo::stress::conditionTempsDeLaBibliotheque() (c, m, limite);
    }
}

void* operator new (std::size_t taille)
{
    return marelo::stress::nouveau (taille, __builtin_return_address (0));
}

void* operator new[] (std::size_t taille)
{
    return marelo::stress::nouveau (taille, __builtin_return_address (0));
}

void operator delete (void* p) noexcept
{
    marelo::stress::rendre (p, __builtin_return_address (0));
}

void operator delete[] (void* p) noexcept
{
    marelo::stress::rendre (p, __builtin_return_address (0));
}

// The size is ignored because __libc_free needs only the pointer; the event is the same as for the
// unsized form.
void operator delete (void* p, std::size_t) noexcept
{
    marelo::stress::rendre (p, __builtin_return_address (0));
}

void operator delete[] (void* p, std::size_t) noexcept
{
    marelo::stress::rendre (p, __builtin_return_address (0));
}
