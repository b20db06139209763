// The leader's page: every member, live, with its parameters. Texts that members announce are
// untrusted: they only ever reach the page as text (textContent), never as markup.
//
// The page holds no secret: the browser's session cookie (HttpOnly) goes with every request. The tabs
// of one browser share one event stream: the tab that holds the lock "marelo-flux" reads it and hands
// every event to the others on a BroadcastChannel; when it closes, another tab takes the lock and the
// stream over. A browser allows six connections to one server, so one stream per tab would stall
// settings from the sixth tab on.
'use strict';

const membres = new Map(); // rang -> { donnees, carte, rangee, controles: Map id -> [controle...] }
const groupes = new Map(); // logiciel -> { section, grille }
const partis = new Map(); // identité -> { donnees, element, minuterie }
let vueCompacte = false; // the compact table shows, not the cards
const elGroupes = document.getElementById('groupes');
const elCompacte = document.getElementById('compacte');
const elTeteCompacte = document.getElementById('tete-compacte');
const elCorpsCompacte = document.getElementById('corps-compacte');
const elFiltre = document.getElementById('filtre');
const elCompte = document.getElementById('compte');
const elLiaison = document.getElementById('liaison');
const elVide = document.getElementById('vide');
const elPartis = document.getElementById('partis');
const elTitrePartis = document.getElementById('titre-partis');
const elListePartis = document.getElementById('liste-partis');
const boutonsVue = { cartes: document.getElementById('vue-cartes'), compacte: document.getElementById('vue-compacte') };

const PISTE_SANS_NOM = 'Piste sans nom';
const LOGICIEL_INCONNU = 'Logiciel inconnu';
const DELAI_MAIN_MS = 700;
const DELAI_REPONSE_MS = 2000;
const OUBLI_PARTIS_MS = 10 * 60 * 1000;
const MESSAGE_SESSION = 'Le chef ne reconnaît plus cette page (il a redémarré, ou la session a été perdue) : '
  + 'tapez « adresse » dans son terminal et ouvrez l’adresse qu’il affiche.';

function el(balise, classe, texte) {
  const e = document.createElement(balise);
  if (classe) e.className = classe;
  if (texte !== undefined) e.textContent = texte;
  return e;
}

function texte(v) { return typeof v === 'string' ? v : (v === undefined || v === null ? '' : String(v)); }
function nombre(v, defaut) { const n = Number(v); return Number.isFinite(n) ? n : defaut; }
function nomPiste(d) { return texte(d.piste).trim() || PISTE_SANS_NOM; }
function nomLogiciel(d) {
  // The plug-in names a host it does not recognise "Unknown".
  const l = texte(d.logiciel).trim();
  return !l || l === 'Unknown' ? LOGICIEL_INCONNU : l;
}

// ---- Requests ---------------------------------------------------------------------------------

// Sends one setting; a setting without an answer within two seconds, or refused, shows its error on
// the control, which goes back to the value the member keeps.
async function regler(cibles, parametre, cle, valeur, controle) {
  const arret = new AbortController();
  const minuterie = setTimeout(() => arret.abort(), DELAI_REPONSE_MS);
  let erreur = '';
  try {
    const r = await fetch('/api/regler', {
      method: 'POST',
      cache: 'no-store',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ cible: cibles, parametre, [cle]: valeur }),
      signal: arret.signal,
    });
    if (r.status === 401) {
      erreur = 'Réglage refusé : session inconnue du chef.';
      montrerLiaison('session', MESSAGE_SESSION);
    } else if (!r.ok) {
      const corps = await r.json().catch(() => ({}));
      erreur = r.status === 503 ? 'Pas de réponse du chef : réglage non fait.' : 'Réglage refusé : ' + texte(corps.erreur || r.status);
    }
  } catch (e) {
    erreur = arret.signal.aborted ? 'Pas de réponse du chef en 2 s : réglage non fait.' : 'Réglage non envoyé : le chef est injoignable.';
  } finally {
    clearTimeout(minuterie);
  }
  if (controle) {
    if (erreur) controle.echec(erreur);
    else controle.reussite();
  }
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

let numeroErreur = 0;

// One control of one member's parameter, in a card (with "Régler partout") or in a compact row.
function creerControle(membre, p, conteneur, compact) {
  const id = texte(p.id);
  const nom = texte(p.nom) || id;
  const nomAccessible = () => nom + ' (' + nomPiste(membre.donnees) + ')';
  const sortie = el('output', 'valeur');
  const cible = () => ['#' + membre.donnees.rang];
  let champ, lire, ecrire, cle;
  let controle;

  if (p.genre === 'choix' && Array.isArray(p.choix)) {
    champ = el('select', 'choix');
    p.choix.forEach((c, i) => { const o = el('option', '', texte(c)); o.value = String(i); champ.append(o); });
    cle = 'brut';
    lire = () => Number(champ.value);
    ecrire = (q) => { champ.value = String(Math.round(nombre(q.brut, 0))); };
    champ.addEventListener('change', () => regler(cible(), id, cle, lire(), controle));
  } else if (p.genre === 'interrupteur') {
    champ = el('input', 'interrupteur');
    champ.type = 'checkbox';
    champ.setAttribute('role', 'switch');
    cle = 'brut';
    lire = () => (champ.checked ? 1 : 0);
    ecrire = (q) => { champ.checked = nombre(q.brut, 0) >= 0.5; };
    champ.addEventListener('change', () => regler(cible(), id, cle, lire(), controle));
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
    const envoyer = limiteur((v) => regler(cible(), id, cle, v, controle), 60);
    champ.addEventListener('input', () => envoyer(lire()));
  }

  champ.id = (compact ? 'c-' : 'p-') + membre.donnees.rang + '-' + id.replace(/[^A-Za-z0-9_-]/g, '_');
  const erreur = el('span', 'erreur');
  erreur.id = 'erreur-' + (++numeroErreur);
  erreur.hidden = true;

  // While the pointer holds a control, and for a moment after each change from the keyboard, the
  // member's reports do not move it under the user's hand; it then shows the value the member keeps.
  controle = { champ, sortie, ecrire, tenu: false, occupeJusqua: 0, derniere: p, nomAccessible, compact };
  const lacher = () => {
    if (!controle.tenu) return;
    controle.tenu = false;
    controle.ecrire(controle.derniere);
  };
  controle.echec = (message) => {
    erreur.textContent = message;
    erreur.hidden = false;
    erreur.setAttribute('role', 'alert');
    champ.setAttribute('aria-describedby', erreur.id);
    champ.setAttribute('aria-invalid', 'true');
    controle.tenu = false;
    controle.occupeJusqua = 0;
    controle.ecrire(controle.derniere);
    clearTimeout(controle.minuterieErreur);
    controle.minuterieErreur = setTimeout(controle.reussite, 6000);
  };
  controle.reussite = () => {
    if (erreur.hidden) return;
    erreur.hidden = true;
    erreur.removeAttribute('role');
    champ.removeAttribute('aria-describedby');
    champ.removeAttribute('aria-invalid');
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

  if (compact) {
    conteneur.append(champ, sortie, erreur);
  } else {
    const etiquette = el('label', 'nom', nom);
    etiquette.htmlFor = champ.id;
    const partout = el('button', 'partout', 'Régler partout');
    partout.type = 'button';
    partout.setAttribute('aria-label', 'Régler « ' + nom + ' » partout (instances affichées)');
    partout.addEventListener('click', () => {
      const cibles = [...membres.values()].filter((m) => !m.masque).map((m) => '#' + m.donnees.rang);
      if (cibles.length) regler(cibles, id, cle, lire(), controle);
    });
    conteneur.append(etiquette, champ, sortie, partout, erreur);
  }
  actualiserControle(controle, p, true);
  return controle;
}

function actualiserControle(controle, p, force) {
  const avant = controle.derniere;
  controle.derniere = p;
  // The hidden view's controls only keep the values: choisirVue shows them when the view comes
  // (with many members, writing both views on every event cost the page its frames).
  if (controle.compact !== vueCompacte) { controle.enRetard = true; return; }
  // Most events change one parameter of ten: the others are left as they are.
  if (!force && !controle.enRetard && avant && avant.texte === p.texte && avant.valeur === p.valeur && avant.brut === p.brut) return;
  controle.enRetard = false;
  controle.sortie.textContent = texte(p.texte);
  if (controle.champ.type === 'range') controle.champ.setAttribute('aria-valuetext', texte(p.texte));
  if (!controle.tenu && performance.now() >= controle.occupeJusqua) controle.ecrire(p);
}

function nommerControles(m) {
  for (const liste of m.controles.values()) for (const c of liste) c.champ.setAttribute('aria-label', c.nomAccessible());
}

// ---- Cards ------------------------------------------------------------------------------------

function groupe(logiciel) {
  const nom = logiciel;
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
  return (Array.isArray(d.parametres) ? d.parametres : []).map((p) => texte(p.id) + ':' + texte(p.nom) + ':' + texte(p.genre) + ':' + texte(p.pas) + ':' + (Array.isArray(p.choix) ? p.choix.join('|') : '')).join(',');
}

function construire(m) {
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

  const rangee = el('tr', 'rangee');
  rangee.dataset.rang = String(d.rang);
  const cPiste = el('td', 'cellule-texte');
  const cLogiciel = el('td', 'cellule-texte');
  const cEtat = el('td');
  const etatCompact = el('span', 'pastille petite', 'relié');
  cEtat.append(etatCompact);
  rangee.append(cPiste, cLogiciel, cEtat);

  Object.assign(m, { carte, rangee, elPiste: piste, elEtat: etat, elDetails: details, cPiste, cLogiciel, etatCompact });
  m.controles = new Map();
  const parametres = Array.isArray(d.parametres) ? d.parametres : [];
  for (const p of parametres) {
    const ligne = el('div', 'ligne');
    ligne.dataset.id = texte(p.id);
    liste.append(ligne);
    m.controles.set(texte(p.id), [creerControle(m, p, ligne, false)]);
  }
  colonnesCompactes(parametres);
  for (const id of colonnes.keys()) {
    const cellule = el('td');
    cellule.dataset.id = id;
    const p = parametres.find((q) => texte(q.id) === id);
    if (p) {
      const boite = el('div', 'cellule');
      cellule.append(boite);
      m.controles.get(id).push(creerControle(m, p, boite, true));
    }
    rangee.append(cellule);
  }
  m.signature = signature(d);
  m.rangeeFaite = true;
}

// The compact table's parameter columns: every id met, in the order met, named in the header.
const colonnes = new Map(); // id -> nom
function colonnesCompactes(parametres) {
  let nouvelles = false;
  for (const p of parametres) {
    const id = texte(p.id);
    if (!colonnes.has(id)) { colonnes.set(id, texte(p.nom) || id); nouvelles = true; }
  }
  if (!nouvelles && elTeteCompacte.children.length) return;
  elTeteCompacte.replaceChildren();
  const th = (t, classe) => { const e = el('th', classe, t); e.scope = 'col'; return e; };
  elTeteCompacte.append(th('Piste', 'col-piste'), th('Logiciel', 'col-logiciel'), th('État', 'col-etat'));
  for (const [id, nom] of colonnes) { const e = th(nom); e.dataset.id = id; e.title = nom; elTeteCompacte.append(e); }
  // Rows made before a new column get an empty cell for it.
  for (const m of membres.values()) {
    if (!m.rangeeFaite) continue;
    const ids = new Set([...m.rangee.querySelectorAll('td[data-id]')].map((c) => c.dataset.id));
    for (const id of colonnes.keys()) if (!ids.has(id)) { const c = el('td'); c.dataset.id = id; m.rangee.append(c); }
  }
}

function placer(m) {
  const g = groupe(nomLogiciel(m.donnees));
  const cartes = [...g.grille.children];
  const apres = cartes.find((c) => Number(c.dataset.rang) > m.donnees.rang);
  if (m.carte.parentNode !== g.grille || m.carte.nextSibling !== (apres || null)) g.grille.insertBefore(m.carte, apres || null);

  // Rows in the order of the cards: by host, then by rank.
  const cle = (x) => [nomLogiciel(x.donnees), x.donnees.rang];
  const avant = (a, b) => { const [la, ra] = cle(a), [lb, rb] = cle(b); const c = la.localeCompare(lb, 'fr'); return c < 0 || (c === 0 && ra < rb); };
  let suivante = null;
  for (const x of membres.values()) if (x !== m && x.rangee && x.rangee.parentNode && avant(m, x) && (!suivante || avant(x, suivante))) suivante = x;
  const ref = suivante ? suivante.rangee : null;
  if (m.rangee.parentNode !== elCorpsCompacte || m.rangee.nextSibling !== ref) elCorpsCompacte.insertBefore(m.rangee, ref);
}

function recevoirMembre(d) {
  d.rang = nombre(d.rang, 0);
  let m = membres.get(d.rang);
  if (m && m.signature !== signature(d)) {
    m.carte.remove();
    m.rangee.remove();
    m = undefined;
  }
  const nouveau = !m;
  if (!m) {
    m = { donnees: d };
    membres.set(d.rang, m);
    construire(m);
    revenu(d);
  }
  const avant = m.donnees;
  m.donnees = d;
  if (nouveau || avant.piste !== d.piste || avant.logiciel !== d.logiciel || avant.id !== d.id) {
    const sansNom = !texte(d.piste).trim();
    m.elPiste.textContent = nomPiste(d);
    m.elPiste.classList.toggle('sans-nom', sansNom);
    m.cPiste.textContent = nomPiste(d);
    m.cPiste.classList.toggle('sans-nom', sansNom);
    m.cPiste.title = nomPiste(d);
    m.cLogiciel.textContent = nomLogiciel(d);
    m.cLogiciel.title = nomLogiciel(d);
    m.elDetails.textContent = nomLogiciel(d) + ' · ' + (texte(d.id).slice(0, 8) || '—') + ' · n° ' + d.rang;
    m.carte.setAttribute('aria-label', 'Instance ' + nomPiste(d));
    nommerControles(m);
    placer(m);
  }
  montrerEtat(m);
  for (const p of Array.isArray(d.parametres) ? d.parametres : []) {
    const liste = m.controles.get(texte(p.id));
    if (liste) for (const c of liste) actualiserControle(c, p, false);
  }
}

function montrerEtat(m) {
  const t = etatLiaison === 'relie' ? 'relié' : 'inconnu';
  if (m.elEtat.textContent !== t) { m.elEtat.textContent = t; m.etatCompact.textContent = t; }
  m.rangee.classList.toggle('injoignable', etatLiaison !== 'relie');
}

// ---- Gone members -----------------------------------------------------------------------------

// A member that leaves goes to the folded "Parties" group, until a click empties it, it comes back
// (the same identity, on a new connection), or ten minutes have passed.
function retirerMembre(rang) {
  const m = membres.get(rang);
  if (!m) return;
  membres.delete(rang);
  m.carte.remove();
  m.rangee.remove();
  nettoyerGroupes();
  const cle = texte(m.donnees.id) || 'rang ' + rang;
  oublierParti(cle);
  const heure = new Date().toLocaleTimeString('fr-FR', { hour: '2-digit', minute: '2-digit' });
  const element = el('li', '', nomPiste(m.donnees) + ' — ' + nomLogiciel(m.donnees) + ' · partie à ' + heure);
  elListePartis.append(element);
  partis.set(cle, { donnees: m.donnees, element, minuterie: setTimeout(() => { oublierParti(cle); filtrer(); }, OUBLI_PARTIS_MS) });
}

function oublierParti(cle) {
  const p = partis.get(cle);
  if (!p) return;
  clearTimeout(p.minuterie);
  p.element.remove();
  partis.delete(cle);
}

function revenu(d) {
  if (texte(d.id)) oublierParti(texte(d.id));
}

document.getElementById('oublier-partis').addEventListener('click', () => {
  for (const cle of [...partis.keys()]) oublierParti(cle);
  filtrer();
});

function nettoyerGroupes() {
  for (const [nom, g] of groupes) {
    if (!g.grille.children.length) { g.section.remove(); groupes.delete(nom); }
  }
}

// Runs after every event: it writes to the page only what changed, so that an event that moves
// one value costs no more than that value.
function filtrer() {
  const f = elFiltre.value.trim().toLocaleLowerCase('fr');
  let visibles = 0;
  const montrer = (e, voit) => { if (e.hidden === voit) e.hidden = !voit; };
  const ecrireTexte = (e, t) => { if (e.textContent !== t) e.textContent = t; };
  for (const m of membres.values()) {
    const voit = !f || texte(m.donnees.piste).toLocaleLowerCase('fr').includes(f);
    m.masque = !voit;
    montrer(m.carte, voit);
    montrer(m.rangee, voit);
    if (voit) visibles++;
  }
  for (const g of groupes.values()) montrer(g.section, [...g.grille.children].some((c) => !c.hidden));
  const total = membres.size;
  const mot = total > 1 ? ' instances' : ' instance';
  ecrireTexte(elCompte, f ? visibles + ' sur ' + total + mot : total + mot);
  montrer(elVide, membres.size === 0);
  montrer(elPartis, partis.size > 0);
  ecrireTexte(elTitrePartis, 'Parties (' + partis.size + ')');
}

elFiltre.addEventListener('input', filtrer);

// ---- Views ------------------------------------------------------------------------------------

function choisirVue(vue, garder) {
  const compacte = vue === 'compacte';
  vueCompacte = compacte;
  for (const m of membres.values()) {
    for (const liste of m.controles.values()) for (const c of liste) if (c.enRetard) actualiserControle(c, c.derniere, true);
  }
  elGroupes.hidden = compacte;
  elCompacte.hidden = !compacte;
  boutonsVue.cartes.setAttribute('aria-pressed', String(!compacte));
  boutonsVue.compacte.setAttribute('aria-pressed', String(compacte));
  if (garder) { try { localStorage.setItem('marelo-vue', compacte ? 'compacte' : 'cartes'); } catch (e) { /* private mode */ } }
}
boutonsVue.cartes.addEventListener('click', () => choisirVue('cartes', true));
boutonsVue.compacte.addEventListener('click', () => choisirVue('compacte', true));
try { choisirVue(localStorage.getItem('marelo-vue') || 'cartes', false); } catch (e) { choisirVue('cartes', false); }
window.addEventListener('storage', (e) => { if (e.key === 'marelo-vue' && e.newValue) choisirVue(e.newValue, false); });

// ---- Events, shared between the tabs -----------------------------------------------------------

let etatLiaison = 'attente';
let messageLiaison = 'Connexion au chef…';
let porteur = false; // this tab reads the stream
const canal = 'BroadcastChannel' in window ? new BroadcastChannel('marelo-chef') : null;

function montrerLiaison(etat, message) {
  if (etatLiaison === 'session' && etat !== 'relie') return; // a lost session stays told
  etatLiaison = etat;
  messageLiaison = message || '';
  document.body.classList.toggle('injoignable', etat !== 'relie');
  elLiaison.className = etat === 'relie' ? '' : etat === 'attente' ? 'avis' : 'alerte';
  elLiaison.hidden = etat === 'relie';
  if (message) elLiaison.textContent = message;
  // Without the leader nobody knows whether a member is still there.
  for (const m of membres.values()) montrerEtat(m);
  if (porteur && canal) canal.postMessage({ type: 'liaison', etat, message });
}

function traiter(type, donnees) {
  let d;
  try { d = typeof donnees === 'string' ? JSON.parse(donnees) : donnees; } catch (e) { return; }
  if (!d || typeof d !== 'object') return;
  if (type === 'etat') {
    const presents = new Set();
    for (const m of Array.isArray(d.membres) ? d.membres : []) { recevoirMembre(m); presents.add(m.rang); }
    for (const rang of [...membres.keys()]) if (!presents.has(rang)) retirerMembre(rang);
  } else if (type === 'membre') {
    recevoirMembre(d);
  } else if (type === 'depart') {
    retirerMembre(nombre(d.rang, 0));
  }
  filtrer();
}

function tableActuelle() {
  return { membres: [...membres.values()].sort((a, b) => a.donnees.rang - b.donnees.rang).map((m) => m.donnees) };
}

if (canal) {
  canal.onmessage = (e) => {
    const msg = e.data || {};
    if (msg.type === 'demande') {
      if (porteur) canal.postMessage({ type: 'etat', donnees: tableActuelle(), liaison: etatLiaison, message: messageLiaison });
    } else if (!porteur) {
      if (msg.type === 'liaison') montrerLiaison(msg.etat, msg.message);
      else {
        if (msg.type === 'etat' && msg.liaison) montrerLiaison(msg.liaison, msg.message);
        traiter(msg.type, msg.donnees);
      }
    }
  };
}

// Reads the event stream until the page goes or the session is refused; every event also goes to
// the other tabs.
async function ecouter(arret) {
  let attente = 500;
  while (!arret.signal.aborted) {
    let statut = 0;
    try {
      const r = await fetch('/api/evenements', { cache: 'no-store', signal: arret.signal });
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
            if (donnees) {
              traiter(type, donnees);
              if (canal) canal.postMessage({ type, donnees });
            }
          }
        }
      }
    } catch (e) {
      // unreachable, or this tab let the stream go: tried again below
    }
    if (arret.signal.aborted) return;
    if (statut === 401) {
      montrerLiaison('session', MESSAGE_SESSION);
      return;
    }
    montrerLiaison('perdu', statut === 429
      ? 'Trop de navigateurs sont ouverts sur le chef : nouvelle tentative dans un instant…'
      : 'Chef injoignable : nouvelle tentative dans un instant…');
    await new Promise((ok) => setTimeout(ok, attente));
    attente = Math.min(attente * 2, 4000);
  }
}

// Holds the stream while this tab lives; a frozen tab lets it go to another.
let arretFlux = null;
let enFile = false; // this tab holds the lock or waits for it
function porter() {
  enFile = true;
  const lancer = async () => {
    porteur = true;
    arretFlux = new AbortController();
    try { await ecouter(arretFlux); } finally { porteur = false; enFile = false; }
  };
  if (navigator.locks && canal) navigator.locks.request('marelo-flux', lancer);
  else lancer();
}
document.addEventListener('freeze', () => { if (arretFlux) arretFlux.abort(); });
document.addEventListener('resume', () => { if (!enFile && etatLiaison !== 'session') porter(); });

filtrer();
montrerLiaison('attente', messageLiaison);
if (canal) canal.postMessage({ type: 'demande' });
porter();
