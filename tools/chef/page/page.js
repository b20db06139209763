// The leader's page: every member, live, with its parameters. Texts that members announce are
// untrusted: they only ever reach the page as text (textContent), never as markup.
'use strict';

const jeton = (() => {
  const adresse = new URL(window.location.href);
  const j = adresse.searchParams.get('jeton') || '';
  // Out of the address bar (and the history) once read; it travels in a header from now on.
  adresse.searchParams.delete('jeton');
  window.history.replaceState(null, '', adresse.pathname + adresse.search + adresse.hash);
  return j;
})();

const membres = new Map(); // rang -> { donnees, carte, controles: Map id -> controle }
const groupes = new Map(); // logiciel -> { section, grille }
const elGroupes = document.getElementById('groupes');
const elFiltre = document.getElementById('filtre');
const elCompte = document.getElementById('compte');
const elLiaison = document.getElementById('liaison');
const elVide = document.getElementById('vide');

const PISTE_SANS_NOM = 'Piste sans nom';
const DELAI_DEPART_MS = 3000;
const DELAI_MAIN_MS = 700;

function el(balise, classe, texte) {
  const e = document.createElement(balise);
  if (classe) e.className = classe;
  if (texte !== undefined) e.textContent = texte;
  return e;
}

function texte(v) { return typeof v === 'string' ? v : (v === undefined || v === null ? '' : String(v)); }
function nombre(v, defaut) { const n = Number(v); return Number.isFinite(n) ? n : defaut; }

// ---- Requests ---------------------------------------------------------------------------------

async function regler(cibles, parametre, cle, valeur) {
  try {
    const r = await fetch('/api/regler', {
      method: 'POST',
      cache: 'no-store',
      headers: { 'Authorization': 'Bearer ' + jeton, 'Content-Type': 'application/json' },
      body: JSON.stringify({ cible: cibles, parametre, [cle]: valeur }),
    });
    if (!r.ok) {
      const corps = await r.json().catch(() => ({}));
      signaler('Réglage refusé : ' + texte(corps.erreur || r.status));
    }
  } catch (e) {
    signaler('Réglage non envoyé : le chef est injoignable.');
  }
}

let minuterieSignal = 0;
function signaler(message) {
  if (etatLiaison !== 'relie') return;
  elLiaison.hidden = false;
  elLiaison.className = 'avis';
  elLiaison.textContent = message;
  clearTimeout(minuterieSignal);
  minuterieSignal = setTimeout(() => { if (etatLiaison === 'relie') elLiaison.hidden = true; }, 4000);
}

// ---- Controls ---------------------------------------------------------------------------------

// Sends at most one setting per interval while a slider moves; the last one always goes.
function limiteur(envoyer, intervalle) {
  let dernier = 0, attente = null, minuterie = 0;
  return (valeur) => {
    const maintenant = performance.now();
    attente = valeur;
    if (maintenant - dernier >= intervalle) {
      dernier = maintenant;
      envoyer(attente);
      attente = null;
    } else if (!minuterie) {
      minuterie = setTimeout(() => {
        minuterie = 0;
        dernier = performance.now();
        if (attente !== null) envoyer(attente);
        attente = null;
      }, intervalle - (maintenant - dernier));
    }
  };
}

function creerControle(membre, p, ligne) {
  const id = texte(p.id);
  const nom = texte(p.nom) || id;
  const nomAccessible = () => nom + ' (' + nomPiste(membre.donnees) + ')';
  const sortie = el('output', 'valeur');
  let champ, lire, ecrire, cle;

  if (p.genre === 'choix' && Array.isArray(p.choix)) {
    champ = el('select', 'choix');
    p.choix.forEach((c, i) => { const o = el('option', '', texte(c)); o.value = String(i); champ.append(o); });
    cle = 'brut';
    lire = () => Number(champ.value);
    ecrire = (q) => { champ.value = String(Math.round(nombre(q.brut, 0))); };
    champ.addEventListener('change', () => regler(['#' + membre.donnees.rang], id, cle, lire()));
  } else if (p.genre === 'interrupteur') {
    champ = el('input', 'interrupteur');
    champ.type = 'checkbox';
    champ.setAttribute('role', 'switch');
    cle = 'brut';
    lire = () => (champ.checked ? 1 : 0);
    ecrire = (q) => { champ.checked = nombre(q.brut, 0) >= 0.5; };
    champ.addEventListener('change', () => regler(['#' + membre.donnees.rang], id, cle, lire()));
  } else {
    champ = el('input', 'curseur');
    champ.type = 'range';
    champ.min = '0';
    champ.max = '1';
    const pas = nombre(p.pas, 0);
    const pasNormalise = nombre(p.pasNormalise, 0);
    champ.step = pasNormalise > 0 && pasNormalise <= 1 ? String(pasNormalise)
      : pas >= 2 && pas <= 1001 ? String(1 / (pas - 1)) : '0.001';
    cle = 'valeur';
    lire = () => Number(champ.value);
    ecrire = (q) => { champ.value = String(Math.min(1, Math.max(0, nombre(q.valeur, 0)))); };
    const envoyer = limiteur((v) => regler(['#' + membre.donnees.rang], id, cle, v), 60);
    champ.addEventListener('input', () => envoyer(lire()));
  }

  champ.id = 'p-' + membre.donnees.rang + '-' + id.replace(/[^A-Za-z0-9_-]/g, '_');
  const etiquette = el('label', 'nom', nom);
  etiquette.htmlFor = champ.id;

  // While the pointer holds a control, and for a moment after each change from the keyboard, the
  // member's reports do not move it under the user's hand; it then shows the value the member keeps.
  const controle = { champ, sortie, ecrire, tenu: false, occupeJusqua: 0, derniere: p };
  const lacher = () => {
    if (!controle.tenu) return;
    controle.tenu = false;
    controle.ecrire(controle.derniere);
  };
  champ.addEventListener('input', () => {
    controle.occupeJusqua = performance.now() + DELAI_MAIN_MS;
    clearTimeout(controle.minuterie);
    controle.minuterie = setTimeout(() => { if (!controle.tenu) controle.ecrire(controle.derniere); }, DELAI_MAIN_MS);
  });
  champ.addEventListener('pointerdown', () => { controle.tenu = true; });
  champ.addEventListener('pointerup', lacher);
  champ.addEventListener('pointercancel', lacher);
  champ.addEventListener('blur', lacher);

  const partout = el('button', 'partout', 'Régler partout');
  partout.type = 'button';
  partout.setAttribute('aria-label', 'Régler « ' + nom + ' » partout (instances affichées)');
  partout.addEventListener('click', () => {
    const cibles = [...membres.values()].filter((m) => !m.carte.hidden && !m.parti).map((m) => '#' + m.donnees.rang);
    if (cibles.length) regler(cibles, id, cle, lire());
  });

  controle.nomAccessible = nomAccessible;
  ligne.append(etiquette, champ, sortie, partout);
  return controle;
}

function actualiserControle(controle, p) {
  controle.derniere = p;
  controle.sortie.textContent = texte(p.texte);
  controle.champ.setAttribute('aria-label', controle.nomAccessible());
  if (controle.champ.type === 'range') controle.champ.setAttribute('aria-valuetext', texte(p.texte));
  if (!controle.tenu && performance.now() >= controle.occupeJusqua) controle.ecrire(p);
}

// ---- Cards ------------------------------------------------------------------------------------

function nomPiste(d) { return texte(d.piste).trim() || PISTE_SANS_NOM; }

function groupe(logiciel) {
  const nom = texte(logiciel).trim() || 'Logiciel inconnu';
  let g = groupes.get(nom);
  if (!g) {
    const section = el('section', 'groupe');
    const titre = el('h2', 'titre-groupe', nom);
    const grille = el('div', 'grille');
    section.append(titre, grille);
    g = { section, grille, nom };
    groupes.set(nom, g);
    const suivants = [...groupes.values()].filter((x) => x !== g).sort((a, b) => a.nom.localeCompare(b.nom, 'fr'));
    const apres = suivants.find((x) => x.nom.localeCompare(nom, 'fr') > 0);
    elGroupes.insertBefore(section, apres ? apres.section : null);
  }
  return g;
}

function signature(d) {
  return (Array.isArray(d.parametres) ? d.parametres : []).map((p) => texte(p.id) + ':' + texte(p.genre) + ':' + texte(p.pas) + ':' + (Array.isArray(p.choix) ? p.choix.join('|') : '')).join(',') + '/' + texte(d.logiciel);
}

function construireCarte(m) {
  const d = m.donnees;
  const carte = el('article', 'carte');
  carte.dataset.rang = String(d.rang);
  const tete = el('header', 'tete-carte');
  const piste = el('h3', 'piste');
  const etat = el('span', 'pastille', 'relié');
  const details = el('p', 'details');
  tete.append(piste, etat);
  const liste = el('div', 'parametres');
  carte.append(tete, details, liste);
  m.carte = carte;
  m.elPiste = piste;
  m.elEtat = etat;
  m.elDetails = details;
  m.controles = new Map();
  for (const p of Array.isArray(d.parametres) ? d.parametres : []) {
    const ligne = el('div', 'ligne');
    ligne.dataset.id = texte(p.id);
    liste.append(ligne);
    m.controles.set(texte(p.id), creerControle(m, p, ligne));
  }
  m.signature = signature(d);
}

function placer(m) {
  const g = groupe(m.donnees.logiciel);
  const cartes = [...g.grille.children];
  const apres = cartes.find((c) => Number(c.dataset.rang) > m.donnees.rang);
  if (m.carte.parentNode !== g.grille || m.carte.nextSibling !== (apres || null)) g.grille.insertBefore(m.carte, apres || null);
}

function recevoirMembre(d) {
  d.rang = nombre(d.rang, 0);
  let m = membres.get(d.rang);
  if (m && m.signature !== signature(d)) {
    m.carte.remove();
    m = undefined;
  }
  if (!m) {
    m = { donnees: d, parti: false };
    membres.set(d.rang, m);
    construireCarte(m);
  }
  m.donnees = d;
  m.parti = false;
  clearTimeout(m.minuterie);
  m.carte.classList.remove('partie');
  m.elEtat.textContent = etatLiaison === 'relie' ? 'relié' : 'inconnu';
  const sansNom = !texte(d.piste).trim();
  m.elPiste.textContent = nomPiste(d);
  m.elPiste.classList.toggle('sans-nom', sansNom);
  m.elDetails.textContent = (texte(d.logiciel) || 'Logiciel inconnu') + ' · ' + (texte(d.id).slice(0, 8) || '—') + ' · n° ' + d.rang;
  m.carte.setAttribute('aria-label', 'Instance ' + nomPiste(d));
  for (const p of Array.isArray(d.parametres) ? d.parametres : []) {
    const c = m.controles.get(texte(p.id));
    if (c) actualiserControle(c, p);
  }
  placer(m);
}

function retirerMembre(rang) {
  const m = membres.get(rang);
  if (!m || m.parti) return;
  m.parti = true;
  m.carte.classList.add('partie');
  m.elEtat.textContent = 'parti';
  m.minuterie = setTimeout(() => {
    membres.delete(rang);
    m.carte.remove();
    nettoyerGroupes();
    filtrer();
  }, DELAI_DEPART_MS);
}

function nettoyerGroupes() {
  for (const [nom, g] of groupes) {
    if (!g.grille.children.length) { g.section.remove(); groupes.delete(nom); }
  }
}

function filtrer() {
  const f = elFiltre.value.trim().toLocaleLowerCase('fr');
  let visibles = 0;
  for (const m of membres.values()) {
    const voit = !f || texte(m.donnees.piste).toLocaleLowerCase('fr').includes(f);
    m.carte.hidden = !voit;
    if (voit && !m.parti) visibles++;
  }
  for (const g of groupes.values()) g.section.hidden = ![...g.grille.children].some((c) => !c.hidden);
  const total = [...membres.values()].filter((m) => !m.parti).length;
  elCompte.textContent = f ? visibles + ' sur ' + total + (total > 1 ? ' instances' : ' instance') : total + (total > 1 ? ' instances' : ' instance');
  elVide.hidden = membres.size > 0;
}

elFiltre.addEventListener('input', filtrer);

// ---- Event stream -----------------------------------------------------------------------------

let etatLiaison = 'attente';

function montrerLiaison(etat, message) {
  etatLiaison = etat;
  document.body.classList.toggle('injoignable', etat !== 'relie');
  elLiaison.className = etat === 'relie' ? '' : 'alerte';
  elLiaison.hidden = etat === 'relie';
  if (message) elLiaison.textContent = message;
  // Without the leader nobody knows whether a member is still there.
  for (const m of membres.values()) m.elEtat.textContent = etat !== 'relie' ? 'inconnu' : m.parti ? 'parti' : 'relié';
}

function traiter(type, donnees) {
  let d;
  try { d = JSON.parse(donnees); } catch (e) { return; }
  if (type === 'etat') {
    const presents = new Set();
    for (const m of Array.isArray(d.membres) ? d.membres : []) { recevoirMembre(m); presents.add(m.rang); }
    for (const [rang, m] of membres) if (!presents.has(rang)) { clearTimeout(m.minuterie); m.carte.remove(); membres.delete(rang); }
    nettoyerGroupes();
  } else if (type === 'membre') {
    recevoirMembre(d);
  } else if (type === 'depart') {
    retirerMembre(nombre(d.rang, 0));
  }
  filtrer();
}

async function ecouter() {
  let attente = 500;
  for (;;) {
    let statut = 0;
    try {
      const r = await fetch('/api/evenements', { cache: 'no-store', headers: { 'Authorization': 'Bearer ' + jeton } });
      statut = r.status;
      if (r.ok && r.body) {
        montrerLiaison('relie');
        attente = 500;
        const lecteur = r.body.getReader();
        const decodeur = new TextDecoder();
        let tampon = '';
        for (;;) {
          const { value, done } = await lecteur.read();
          if (done) break;
          tampon += decodeur.decode(value, { stream: true });
          let fin;
          while ((fin = tampon.indexOf('\n\n')) >= 0) {
            const bloc = tampon.slice(0, fin);
            tampon = tampon.slice(fin + 2);
            let type = 'message', donnees = '';
            for (const ligne of bloc.split('\n')) {
              if (ligne.startsWith('event: ')) type = ligne.slice(7);
              else if (ligne.startsWith('data: ')) donnees += ligne.slice(6);
            }
            if (donnees) traiter(type, donnees);
          }
        }
      }
    } catch (e) {
      // unreachable: tried again below
    }
    if (statut === 401) {
      montrerLiaison('jeton', 'Le chef ne reconnaît plus cette page (il a redémarré avec un nouveau jeton) : ouvrez l’adresse qu’il affiche dans son terminal.');
      return;
    }
    montrerLiaison('perdu', statut === 429
      ? 'Trop de pages sont ouvertes sur le chef (8 au plus) : nouvelle tentative dans un instant…'
      : 'Chef injoignable : nouvelle tentative dans un instant…');
    await new Promise((ok) => setTimeout(ok, attente));
    attente = Math.min(attente * 2, 4000);
  }
}

filtrer();
if (!jeton) montrerLiaison('jeton', 'Adresse sans jeton : ouvrez l’adresse affichée par marelo-chef.');
else ecouter();
