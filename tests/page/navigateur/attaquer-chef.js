// Measures what clients that misbehave on purpose cost the leader: for each attack, a fresh
// marelo-chef --web, then its peak memory, how long a request with the token waits meanwhile, and
// how long SIGTERM takes to end it with the attackers still there. MARELO_CHEF as for test-page.js,
// MARELO_PORT_ESSAI (default 27200) for the instance network. Prints a summary; no pass or fail.
'use strict';

const fs = require('fs');
const net = require('net');
const http = require('http');
const { lancerChef, attendre } = require('./outils');

const portEssai = Number(process.env.MARELO_PORT_ESSAI || 27200);

function memoire(pid) {
  const texte = fs.readFileSync('/proc/' + pid + '/status', 'utf8');
  const lire = (nom) => Number((new RegExp(nom + ':\\s+(\\d+) kB').exec(texte) || [0, 0])[1]) / 1024;
  return { pic: lire('VmHWM'), residente: lire('VmRSS') };
}

/** One request with the token; resolves with its status and duration (status 0: none in 10 s). */
function demande(chef, port) {
  return new Promise((ok) => {
    const debut = Date.now();
    const r = http.get({ host: '127.0.0.1', port, path: '/api/membres', agent: false, timeout: 10000,
      headers: { Authorization: 'Bearer ' + chef.jeton } }, (rep) => {
      rep.resume();
      rep.on('end', () => ok({ statut: rep.statusCode, ms: Date.now() - debut }));
    });
    r.on('timeout', () => { r.destroy(); ok({ statut: 0, ms: Date.now() - debut }); });
    r.on('error', () => ok({ statut: 0, ms: Date.now() - debut }));
  });
}

/** Requests with the token every 200 ms while fn runs; the slowest and the failed ones. */
async function pendant(chef, port, fn) {
  const durees = [];
  let fini = false;
  const sonde = (async () => {
    while (!fini) {
      durees.push(await demande(chef, port));
      await attendre(200);
    }
  })();
  const resultat = await fn();
  fini = true;
  await sonde;
  const ok = durees.filter((d) => d.statut === 200);
  return { resultat, pire: Math.max(0, ...ok.map((d) => d.ms)), echecs: durees.length - ok.length, nombre: durees.length };
}

/** Waits until a socket takes more data again, or is closed. */
function prete(s) {
  return new Promise((suite) => {
    const fin = () => { s.off('drain', fin); s.off('close', fin); suite(); };
    s.on('drain', fin);
    s.on('close', fin);
  });
}

function connecter(port) {
  return new Promise((ok) => {
    const s = net.connect(port, '127.0.0.1');
    s.on('connect', () => ok(s));
    s.on('error', () => ok(null));
  });
}

/** A member frame: "SOLV" marker, little-endian length, JSON. */
function trame(objet) {
  const charge = Buffer.from(JSON.stringify(objet), 'utf8');
  const entete = Buffer.alloc(8);
  entete.writeUInt32LE(0x534F4C56, 0);
  entete.writeUInt32LE(charge.length, 4);
  return Buffer.concat([entete, charge]);
}

const attaques = {
  async distillation(chef, port) {
    // 50 connections without the token, one byte each every 200 ms, for 8 s.
    const sockets = (await Promise.all(Array.from({ length: 50 }, () => connecter(port)))).filter(Boolean);
    const texte = 'GET /api/membres HTTP/1.1\r\nHost: 127.0.0.1:' + port + '\r\nX-Lent: ' + 'a'.repeat(100);
    let coupees = 0;
    for (const s of sockets) s.on('close', () => coupees++).on('error', () => {});
    for (let i = 0; i < 40; i++) {
      for (const s of sockets) if (!s.destroyed) s.write(texte[Math.min(i, texte.length - 1)]);
      await attendre(200);
    }
    return sockets.length + ' connexions, ' + coupees + ' coupées par le chef en 8 s';
  },

  async morceaux(chef, port) {
    // A 200 MB chunked body with the token.
    return new Promise((ok) => {
      const s = net.connect(port, '127.0.0.1');
      let envoyes = 0, reponse = '';
      s.on('data', (d) => { reponse += d; });
      s.on('error', () => {});
      s.on('close', () => ok('réponse ' + (reponse.split('\r\n')[0] || 'aucune') + ' ; ' + (envoyes / 1e6).toFixed(1) + ' Mo envoyés avant la fermeture'));
      s.on('connect', async () => {
        s.write('POST /api/regler HTTP/1.1\r\nHost: 127.0.0.1:' + port + '\r\nAuthorization: Bearer ' + chef.jeton
          + '\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n');
        const morceau = Buffer.from((1 << 20).toString(16) + '\r\n' + ' '.repeat(1 << 20) + '\r\n');
        while (envoyes < 200e6 && !s.destroyed) {
          if (!s.write(morceau)) await prete(s);
          envoyes += 1 << 20;
        }
        s.end();
      });
    });
  },

  async milleConnexions(chef, port) {
    // 1,000 connections from one process, held open without a byte.
    const sockets = (await Promise.all(Array.from({ length: 1000 }, () => connecter(port)))).filter(Boolean);
    let coupees = 0;
    for (const s of sockets) s.on('close', () => coupees++).on('error', () => {});
    await attendre(7000);
    for (const s of sockets) s.destroy();
    return sockets.length + ' ouvertes, ' + coupees + ' coupées par le chef en 7 s';
  },

  async textesGeants(chef, port, portMembres) {
    // One member, 60 messages whose track name is about 1 MiB.
    const s = await connecter(portMembres);
    const geant = 'x'.repeat((1 << 20) - 200);
    const debut = Date.now();
    s.write(trame({ type: 'bonjour', id: 'ab'.repeat(16), plugin: 'Marelo', role: 'plugin', version: '1.0.0', piste: 'Basse', logiciel: 'Studio', parametres: [] }));
    for (let i = 0; i < 60; i++) {
      if (!s.write(trame({ type: 'piste', piste: geant.slice(i) }))) await new Promise((suite) => s.once('drain', suite));
    }
    s.write(trame({ type: 'piste', piste: 'fin' }));
    for (;;) {
      const r = await new Promise((ok) => http.get({ host: '127.0.0.1', port, path: '/api/membres', headers: { Authorization: 'Bearer ' + chef.jeton } }, (rep) => {
        let t = ''; rep.on('data', (d) => { t += d; }); rep.on('end', () => ok(t));
      }).on('error', () => ok('')));
      if (r.includes('"piste": "fin"')) break;
      await attendre(20);
    }
    s.destroy();
    return '60 messages de 1 Mio pris en ' + (Date.now() - debut) + ' ms';
  },

  async inondation(chef, port, portMembres) {
    // One member sending as fast as it can for 5 s (far more than 10,000 messages a second).
    const s = await connecter(portMembres);
    s.on('error', () => {});
    s.write(trame({ type: 'bonjour', id: 'cd'.repeat(16), plugin: 'Marelo', role: 'plugin', version: '1.0.0', piste: 'Basse', logiciel: 'Studio', parametres: [] }));
    const fin = Date.now() + 5000;
    let n = 0;
    while (Date.now() < fin && !s.destroyed) {
      const paquet = Buffer.concat(Array.from({ length: 100 }, () => trame({ type: 'piste', piste: 'Basse ' + (n++) })));
      if (!s.write(paquet)) await prete(s);
    }
    s.destroy();
    return Math.round(n / 5) + ' messages par seconde offerts pendant 5 s';
  },
};

async function principal() {
  const choix = process.argv.slice(2);
  for (const [nom, attaque] of Object.entries(attaques)) {
    if (choix.length && !choix.includes(nom)) continue;
    const chef = await lancerChef(portEssai, 0);
    const port = Number(new URL(chef.adresse).port);
    const portMembres = portEssai; // the first of the six: no other leader uses this range
    try {
      await attendre(300);
      const repos = memoire(chef.pid);
      const r = await pendant(chef, port, () => attaque(chef, port, portMembres));
      await attendre(500);
      const apres = memoire(chef.pid);
      // SIGTERM while attackers still hold connections.
      const tenaces = (await Promise.all(Array.from({ length: 30 }, () => connecter(port)))).filter(Boolean);
      for (const s of tenaces) { s.on('error', () => {}); s.write('GET /api/membres HTTP/1.1\r\nHo'); }
      await attendre(200);
      const debut = Date.now();
      await chef.arreter();
      const arret = Date.now() - debut;
      for (const s of tenaces) s.destroy();
      console.log(nom + ' : ' + r.resultat + ' ; requêtes avec le jeton pendant l’attaque : ' + r.nombre + ', la plus lente '
        + r.pire + ' ms, ' + r.echecs + ' sans réponse ; mémoire du chef : ' + repos.pic.toFixed(1) + ' Mo au repos, pic '
        + apres.pic.toFixed(1) + ' Mo, ' + apres.residente.toFixed(1) + ' Mo ensuite ; SIGTERM -> fin en ' + arret + ' ms');
    } finally {
      await chef.arreter().catch(() => {});
    }
  }
}

principal().catch((e) => { console.error(e); process.exit(1); });
