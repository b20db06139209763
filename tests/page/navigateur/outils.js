// Shared by the browser test and the measurements: the hosting program, the leader, Chromium.
'use strict';

const { spawn } = require('child_process');
const readline = require('readline');
const http = require('http');
const fs = require('fs');
const os = require('os');
const path = require('path');

function exiger(nom) {
  const v = process.env[nom];
  if (!v) throw new Error('variable ' + nom + ' manquante');
  return v;
}

/** marelo-banc-page: one JSON command per line, one JSON answer per line, in order. */
async function lancerBanc(portEssai) {
  const fil = spawn(exiger('MARELO_BANC'), [], {
    env: { ...process.env, SOLVANE_PORT_ESSAI: String(portEssai) },
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  const lignes = readline.createInterface({ input: fil.stdout });
  const attentes = [];
  const recues = [];
  lignes.on('line', (l) => {
    let v;
    try { v = JSON.parse(l); } catch (e) { return; }
    const a = attentes.shift();
    if (a) a(v); else recues.push(v);
  });
  const suivante = () => new Promise((ok) => { if (recues.length) ok(recues.shift()); else attentes.push(ok); });
  await suivante(); // {"pret": true}
  const banc = {
    fil,
    async cmd(c) {
      fil.stdin.write(JSON.stringify(c) + '\n');
      const r = await suivante();
      if (r.erreur) throw new Error('banc : ' + r.erreur + ' pour ' + JSON.stringify(c));
      return r;
    },
    async fermer() {
      fil.stdin.write('{"cmd": "fin"}\n');
      await new Promise((ok) => { if (fil.exitCode !== null) ok(); else fil.on('exit', ok); });
    },
  };
  return banc;
}

/** marelo-chef --web PORT --jeton-fichier FILE, with its input kept open; resolves once it printed
    its page address (chef.adresse, a one-time ticket); chef.jeton is the scripts' token, and
    chef.nouvelleAdresse() asks it for another address, as a user types "adresse". */
function lancerChef(portEssai, portPage) {
  return new Promise((ok, non) => {
    const dossier = fs.mkdtempSync(path.join(os.tmpdir(), 'marelo-jeton-'));
    const fichier = path.join(dossier, 'jeton');
    const fil = spawn(exiger('MARELO_CHEF'), ['--web', String(portPage), '--jeton-fichier', fichier], {
      env: { ...process.env, SOLVANE_PORT_ESSAI: String(portEssai) },
      stdio: ['pipe', 'pipe', 'pipe'],
    });
    let sortie = '';
    let erreurs = '';
    const attentes = [];
    fil.stderr.on('data', (d) => { erreurs += d; });
    fil.stdout.on('data', (d) => {
      sortie += d;
      let m;
      const motif = /Page des membres : (http:\/\/\S+)\n/g;
      motif.lastIndex = fil.lu || 0;
      while ((m = motif.exec(sortie))) {
        fil.lu = motif.lastIndex;
        if (!fil.adresse) {
          fil.adresse = m[1];
          fil.jeton = fs.readFileSync(fichier, 'utf8').trim();
          fs.rmSync(dossier, { recursive: true, force: true });
          ok(fil);
        } else if (attentes.length) attentes.shift()(m[1]);
      }
      if (sortie.length > 1e6) { sortie = sortie.slice(fil.lu || 0); fil.lu = 0; }
    });
    fil.on('exit', (code) => { if (!fil.adresse) non(new Error('marelo-chef fini (' + code + ') : ' + erreurs)); });
    fil.nouvelleAdresse = () => new Promise((prendre) => { attentes.push(prendre); fil.stdin.write('adresse\n'); });
    fil.arreter = () => new Promise((fin) => {
      if (fil.exitCode !== null) return fin();
      fil.on('exit', () => fin());
      fil.kill('SIGTERM');
    });
  });
}

/** Headless Chromium from the system, with a fresh profile and nothing that reaches the network. */
async function lancerChromium() {
  let chromium;
  try {
    ({ chromium } = require('playwright-core'));
  } catch (e) {
    throw new Error('playwright-core manque : npm ci --prefix ' + __dirname + ' (scripts/run-tests.sh le fait)');
  }
  const profil = fs.mkdtempSync(path.join(os.tmpdir(), 'marelo-chromium-'));
  const contexte = await chromium.launchPersistentContext(profil, {
    executablePath: process.env.MARELO_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    viewport: { width: 1440, height: 900 },
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  contexte.fermer = async () => {
    await contexte.close();
    fs.rmSync(profil, { recursive: true, force: true });
  };
  return contexte;
}

/** A plain HTTP request, for what a browser cannot send (another Host, no token). */
function requete(adresse, options, corps) {
  return new Promise((ok, non) => {
    const r = http.request(adresse, options, (rep) => {
      let texte = '';
      rep.on('data', (d) => { texte += d; });
      rep.on('end', () => ok({ statut: rep.statusCode, entetes: rep.headers, corps: texte }));
    });
    r.on('error', non);
    if (corps) r.write(corps);
    r.end();
  });
}

const attendre = (ms) => new Promise((ok) => setTimeout(ok, ms));

/** Polls until fn() is truthy; throws with the message after delai ms. */
async function attendreQue(fn, message, delai = 15000) {
  const fin = Date.now() + delai;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > fin) throw new Error('délai dépassé : ' + message);
    await attendre(50);
  }
}

module.exports = { lancerBanc, lancerChef, lancerChromium, requete, attendre, attendreQue };
