// The leader's page in headless Chromium, with real plug-in instances hosted by marelo-banc-page and
// the real marelo-chef. Environment: MARELO_CHEF, MARELO_BANC, MARELO_CAPTURES (folder for the
// screenshots), MARELO_PORT_ESSAI (first of the ports given to the instance network), and
// MARELO_CHROMIUM (default /usr/bin/chromium).
'use strict';

const assert = require('assert');
const http = require('http');
const fs = require('fs');
const path = require('path');
const { lancerBanc, lancerChef, lancerChromium, requete, attendre, attendreQue } = require('./outils');

const portEssai = Number(process.env.MARELO_PORT_ESSAI || 27000);
const captures = process.env.MARELO_CAPTURES || path.join(process.cwd(), 'captures');
const MARQUAGE = '<img src=x onerror=alert(1)>';

let reussis = 0, rates = 0;
let pageCourante = null;
async function etape(nom, fn) {
  const debut = Date.now();
  try {
    await fn();
    reussis++;
    console.log('ok   ' + nom + ' (' + (Date.now() - debut) + ' ms)');
  } catch (e) {
    rates++;
    console.log('ÉCHEC ' + nom + ' : ' + (e && e.stack ? e.stack : e));
    if (pageCourante) await pageCourante.screenshot({ path: path.join(captures, 'page-echec.png'), fullPage: true }).catch(() => {});
    throw e;
  }
}

function carte(page, piste) {
  return page.locator('article.carte').filter({ has: page.getByRole('heading', { name: piste, exact: true }) });
}
const ligne = (c, id) => c.locator('.ligne[data-id="' + id + '"]');
const texteValeur = (c, id) => ligne(c, id).locator('output').textContent();

async function principal() {
  fs.mkdirSync(captures, { recursive: true });
  const banc = await lancerBanc(portEssai);
  let chef = await lancerChef(portEssai, 0);
  const contexte = await lancerChromium();
  const attaque = http.createServer((req, res) => {
    res.setHeader('Content-Type', 'text/html; charset=utf-8');
    res.end('<!doctype html><title>Autre site</title><p>Une autre page locale</p>');
  });
  await new Promise((ok) => attaque.listen(0, '127.0.0.1', ok));

  const dialogues = [];
  const consoles = [];
  try {
    const page = await contexte.newPage();
    pageCourante = page;
    page.on('dialog', (d) => { dialogues.push(d.message()); d.dismiss(); });
    page.on('console', (m) => { if (m.type() === 'error') consoles.push(m.text()); });
    if (process.env.MARELO_TRACE) page.on('request', (r) => console.log('     ' + r.method() + ' ' + r.url() + ' ' + (r.postData() || '')));
    if (process.env.MARELO_TRACE) page.on('response', (r) => console.log('     -> ' + r.status() + ' ' + r.url()));

    const adresse = new URL(chef.adresse);
    const jeton = chef.jeton;
    const origine = adresse.origin;
    const lire = async (index, parametre) => banc.cmd({ cmd: 'lire', index, parametre });

    await banc.cmd({ cmd: 'ajouter', piste: 'Basse 2' });
    await banc.cmd({ cmd: 'ajouter', piste: MARQUAGE });

    await etape('les deux cartes arrivent avec leur nom de piste', async () => {
      await page.goto(chef.adresse);
      await carte(page, 'Basse 2').waitFor({ timeout: 15000 });
      await carte(page, MARQUAGE).waitFor({ timeout: 15000 });
      assert.strictEqual(new URL(page.url()).search, '', 'le ticket a quitté la barre d’adresse');
      assert.strictEqual(await page.locator('.carte .ligne').count(), 20, 'dix paramètres par carte');
      const icone = await requete(origine + '/favicon.ico', {});
      assert.strictEqual(icone.statut, 200);
      assert.strictEqual(icone.entetes['content-type'], 'image/svg+xml');
    });

    await etape('recharger et rouvrir un onglet gardent la page ; l’adresse utilisée est morte', async () => {
      await page.reload();
      await carte(page, 'Basse 2').waitFor({ timeout: 15000 });
      // A tab the browser restores opens the bare address again, with the session's cookie.
      const restauree = await contexte.newPage();
      await restauree.goto(origine + '/');
      await carte(restauree, 'Basse 2').waitFor({ timeout: 15000 });
      await restauree.close();

      // Another browser (no cookie) with the used address: the French page, which says what to do.
      const autre = await lancerChromium();
      try {
        const p = await autre.newPage();
        const r = await p.goto(chef.adresse);
        assert.strictEqual(r.status(), 401);
        assert.match(await p.locator('h1').textContent(), /n’ouvre plus/);
        assert.match(await p.locator('main').textContent(), /tapez adresse dans le terminal/);
        await p.screenshot({ path: path.join(captures, 'page-adresse-morte.png') });
        // A new address from the leader's terminal opens it.
        await p.goto(await chef.nouvelleAdresse());
        await carte(p, 'Basse 2').waitFor({ timeout: 15000 });
      } finally {
        await autre.fermer();
      }
    });

    await etape('une piste faite de balises se lit comme du texte', async () => {
      assert.strictEqual(await carte(page, MARQUAGE).locator('h3').textContent(), MARQUAGE);
      assert.strictEqual(await page.locator('img').count(), 0);
      assert.deepStrictEqual(dialogues, []);
    });

    const basse = carte(page, 'Basse 2');

    await etape('un curseur déplacé au clavier règle cette instance', async () => {
      const curseur = ligne(basse, 'quantite').locator('input[type=range]');
      await curseur.focus();
      await page.keyboard.press('Home');
      for (let i = 0; i < 40; i++) await page.keyboard.press('ArrowRight');
      await attendreQue(async () => Math.abs((await lire(0, 'quantite')).valeur - 0.4) < 1e-4, 'quantité à 40 %');
      await attendreQue(async () => (await texteValeur(basse, 'quantite')) === '40 %', 'la carte montre 40 %');
      assert.ok(Math.abs((await lire(1, 'quantite')).valeur - 1) < 1e-4, 'l’autre instance ne bouge pas');
    });

    await etape('un curseur tenu ne saute pas sous le pointeur', async () => {
      const curseur = ligne(basse, 'quantite').locator('input[type=range]');
      const boite = await curseur.boundingBox();
      await page.mouse.move(boite.x + boite.width * 0.25, boite.y + boite.height / 2);
      await page.mouse.down();
      const tenu = Number(await curseur.inputValue());
      await attendre(300);
      await banc.cmd({ cmd: 'regler', index: 0, parametre: 'quantite', valeur: 0.9 });
      await attendreQue(async () => (await texteValeur(basse, 'quantite')) === '90 %', 'le texte suit l’instance');
      assert.strictEqual(Number(await curseur.inputValue()), tenu, 'le curseur reste sous le pointeur');
      await page.mouse.up();
      await attendreQue(async () => Math.abs(Number(await curseur.inputValue()) - 0.9) < 1e-6, 'relâché, il prend la valeur gardée');
    });

    await etape('liste de choix et interrupteur', async () => {
      await ligne(basse, 'forme').locator('select').selectOption({ label: 'Porte' });
      await ligne(basse, 'ternaire').locator('input[role=switch]').click();
      await attendreQue(async () => (await lire(0, 'forme')).texte === 'Porte', 'forme Porte');
      await attendreQue(async () => (await lire(0, 'ternaire')).valeur === 1, 'ternaire');
      await attendreQue(async () => (await texteValeur(basse, 'forme')) === 'Porte', 'la carte montre Porte');
    });

    await etape('un changement fait dans l’hôte arrive en moins de 500 ms', async () => {
      const durees = [];
      for (let i = 0; i < 5; i++) {
        const avant = await texteValeur(basse, 'seuil');
        const debut = Date.now();
        await banc.cmd({ cmd: 'regler', index: 0, parametre: 'seuil', valeur: (i + 1) / 10 });
        await page.waitForFunction(([a]) => {
          const o = document.querySelector('article.carte .ligne[data-id="seuil"] output');
          return o && o.textContent !== a;
        }, [avant], { polling: 10, timeout: 5000 });
        durees.push(Date.now() - debut);
      }
      durees.sort((a, b) => a - b);
      console.log('     durées (ms) : ' + durees.join(', '));
      assert.ok(durees[2] < 500, 'médiane ' + durees[2] + ' ms');
    });

    await etape('« Régler partout » atteint chaque instance affichée', async () => {
      await ligne(basse, 'vitesse').locator('select').selectOption({ label: '1/16' });
      await ligne(basse, 'vitesse').getByRole('button').click();
      await attendreQue(async () => (await lire(0, 'vitesse')).texte === '1/16' && (await lire(1, 'vitesse')).texte === '1/16', 'les deux à 1/16');

      await page.getByLabel('Filtrer par piste').fill('basse');
      await attendreQue(async () => await carte(page, MARQUAGE).isHidden(), 'filtrée');
      await ligne(basse, 'bande').locator('input[role=switch]').click();
      await ligne(basse, 'bande').getByRole('button').click();
      await attendreQue(async () => (await lire(0, 'bande')).valeur === 1, 'bande de Basse 2');
      await attendre(600);
      assert.strictEqual((await lire(1, 'bande')).valeur, 0, 'la piste cachée par le filtre ne bouge pas');
      await page.getByLabel('Filtrer par piste').fill('');
    });

    await etape('une page d’une autre origine locale ne lit ni ne règle rien', async () => {
      const autre = await contexte.newPage();
      await autre.goto('http://127.0.0.1:' + attaque.address().port + '/');
      const r = await autre.evaluate(async ({ origine, jeton }) => {
        const essai = async (fn) => { try { return 'lu ' + (await fn()).status; } catch (e) { return 'refusé'; } };
        const corps = JSON.stringify({ cible: 'tous', parametre: 'quantite', brut: 3 });
        return {
          liste: await essai(() => fetch(origine + '/api/membres')),
          listeAvecJeton: await essai(() => fetch(origine + '/api/membres', { headers: { Authorization: 'Bearer ' + jeton } })),
          reglage: await essai(() => fetch(origine + '/api/regler', { method: 'POST', headers: { Authorization: 'Bearer ' + jeton, 'Content-Type': 'application/json' }, body: corps })),
          reglageSimple: await essai(() => fetch(origine + '/api/regler', { method: 'POST', mode: 'no-cors', headers: { 'Content-Type': 'text/plain' }, body: corps })),
        };
      }, { origine, jeton });
      await autre.close();
      assert.strictEqual(r.liste, 'refusé');
      assert.strictEqual(r.listeAvecJeton, 'refusé');
      assert.strictEqual(r.reglage, 'refusé');
      await attendre(600);
      for (const i of [0, 1]) assert.notStrictEqual((await lire(i, 'quantite')).valeur, 0.03, 'instance ' + i);
    });

    await etape('mauvais Host : 403 ; sans jeton : 401', async () => {
      const hote = await requete(origine + '/api/membres', { headers: { Host: 'evil.example:' + adresse.port, Authorization: 'Bearer ' + jeton } });
      assert.strictEqual(hote.statut, 403);
      assert.strictEqual((await requete(origine + '/api/membres', {})).statut, 401);
      assert.strictEqual((await requete(origine + '/', {})).statut, 401);
      assert.strictEqual(hote.entetes['access-control-allow-origin'], undefined);
    });

    await etape('dix onglets restent vivants et règlent chacun', async () => {
      const onglets = [];
      for (let i = 0; i < 10; i++) {
        const o = await contexte.newPage();
        await o.goto(origine + '/');
        onglets.push(o);
      }
      for (const o of onglets) await carte(o, 'Basse 2').waitFor({ timeout: 15000 });
      // Each tab sets the speed in turn; every tab shows each change.
      const vitesses = ['1/1', '1/2', '1/4', '1/8', '1/16'];
      for (let i = 0; i < onglets.length; i++) {
        const v = vitesses[i % vitesses.length];
        await ligne(carte(onglets[i], 'Basse 2'), 'vitesse').locator('select').selectOption({ label: v });
        await attendreQue(async () => (await lire(0, 'vitesse')).texte === v, 'réglage de l’onglet ' + i, 5000);
      }
      await banc.cmd({ cmd: 'regler', index: 0, parametre: 'seuil', valeur: 0.5 });
      for (const o of onglets) {
        await attendreQue(async () => Math.abs(Number(await ligne(carte(o, 'Basse 2'), 'seuil').locator('input').inputValue()) - 0.5) < 1e-6, 'chaque onglet suit', 5000);
      }
      // The tab that reads the stream goes: another takes it over.
      await onglets[0].close();
      await onglets[1].close();
      await banc.cmd({ cmd: 'regler', index: 0, parametre: 'seuil', valeur: 0.25 });
      for (const o of onglets.slice(2)) {
        await attendreQue(async () => Math.abs(Number(await ligne(carte(o, 'Basse 2'), 'seuil').locator('input').inputValue()) - 0.25) < 1e-6, 'les onglets restants suivent', 8000);
      }
      for (const o of onglets.slice(2)) await o.close();
    });

    await etape('un réglage sans réponse montre son erreur et revient à la valeur de l’instance', async () => {
      const forme = ligne(basse, 'forme').locator('select');
      const avant = await forme.inputValue();
      process.kill(chef.pid, 'SIGSTOP');
      try {
        await forme.selectOption({ index: (Number(avant) + 1) % 7 });
        const erreur = ligne(basse, 'forme').locator('.erreur');
        await erreur.waitFor({ state: 'visible', timeout: 4000 });
        assert.match(await erreur.textContent(), /Pas de réponse du chef en 2 s/);
        assert.strictEqual(await forme.inputValue(), avant, 'le contrôle revient à la valeur de l’instance');
        assert.strictEqual(await forme.getAttribute('aria-invalid'), 'true');
        await page.screenshot({ path: path.join(captures, 'page-erreur-reglage.png') });
      } finally {
        process.kill(chef.pid, 'SIGCONT');
      }
    });

    await etape('une instance qui s’en va rejoint les parties, qu’un clic efface', async () => {
      await banc.cmd({ cmd: 'retirer', index: 1 });
      await attendreQue(async () => (await carte(page, MARQUAGE).count()) === 0, 'carte retirée');
      const partis = page.locator('#partis');
      await partis.waitFor({ state: 'visible' });
      assert.strictEqual(await partis.locator('summary').textContent(), 'Parties (1)');
      assert.ok(await partis.locator('li').isHidden(), 'replié');
      await partis.locator('summary').click();
      // The bench hosts its instances through JUCE, which gives the host's program name as its own.
      assert.match(await partis.locator('li').textContent(), /^<img src=x onerror=alert\(1\)> — marelo-banc-page · partie à /);
      await partis.getByRole('button', { name: 'Oublier ces instances' }).click();
      assert.ok(await partis.isHidden());
    });

    await etape('le chef perdu est signalé, puis son redémarrage', async () => {
      await chef.arreter();
      await attendreQue(async () => /injoignable/.test(await page.locator('#liaison').textContent()), 'bandeau injoignable');
      await page.screenshot({ path: path.join(captures, 'page-injoignable.png') });
      chef = await lancerChef(portEssai, Number(adresse.port));
      await attendreQue(async () => /ne reconnaît plus cette page/.test(await page.locator('#liaison').textContent()), 'bandeau session perdue');
      await page.goto(chef.adresse);
      await carte(page, 'Basse 2').waitFor({ timeout: 15000 });
      assert.ok(await page.locator('#liaison').isHidden());
    });

    await etape('captures claire, sombre et seize instances', async () => {
      await page.emulateMedia({ colorScheme: 'dark' });
      await page.screenshot({ path: path.join(captures, 'page-sombre.png'), fullPage: true });
      await page.emulateMedia({ colorScheme: 'light' });
      await page.screenshot({ path: path.join(captures, 'page-claire.png'), fullPage: true });
      const pistes = ['Kick', 'Caisse claire', 'Charley', 'Basse synthé', 'Voix lead', 'Chœurs', 'Guitare rythmique',
        'Piano', 'Nappe', 'Cordes', 'Cuivres', 'FX montée', '', 'Arpège', 'Bus batterie'];
      for (const p of pistes) await banc.cmd({ cmd: 'ajouter', piste: p });
      // Every track shown; the count is in the message when it is not.
      const noms = ['Basse 2', ...pistes.filter((p) => p !== '')];
      let vues = 0;
      await attendreQue(async () => {
        vues = await page.locator('article.carte').count();
        if (vues < 16) return false;
        for (const n of noms) if ((await carte(page, n).count()) !== 1) return false;
        return true;
      }, 'seize cartes', 30000).catch((e) => { throw new Error(e.message + ' (' + vues + ' cartes)'); });
      await page.emulateMedia({ colorScheme: 'dark' });
      await page.screenshot({ path: path.join(captures, 'page-16-membres.png'), fullPage: true });

      // The compact view: sixteen rows within the window, remembered across a reload.
      await page.getByRole('button', { name: 'Tableau compact' }).click();
      await page.reload();
      await page.locator('tr.rangee').nth(15).waitFor({ timeout: 15000 });
      assert.strictEqual(await page.getByRole('button', { name: 'Tableau compact' }).getAttribute('aria-pressed'), 'true');
      assert.strictEqual(await page.locator('tr.rangee').count(), 16);
      const taille = await page.evaluate(() => ({ h: document.documentElement.scrollHeight, l: document.documentElement.scrollWidth }));
      assert.ok(taille.h <= 900 && taille.l <= 1440, 'tient dans 1440 × 900 : ' + JSON.stringify(taille));
      await page.screenshot({ path: path.join(captures, 'page-compacte-sombre.png') });
      await page.emulateMedia({ colorScheme: 'light' });
      await page.screenshot({ path: path.join(captures, 'page-compacte-claire.png') });
      // Its controls by keyboard, with their accessible names.
      const quantite = page.getByRole('slider', { name: 'Quantité (Kick)' });
      await quantite.focus();
      await page.keyboard.press('Home');
      const kick = (await banc.cmd({ cmd: 'lire', index: 2, parametre: 'quantite' }));
      await attendreQue(async () => (await banc.cmd({ cmd: 'lire', index: 2, parametre: 'quantite' })).valeur === 0, 'Kick à 0 %');
      assert.ok(kick);
      // The hidden cards were not written while the table showed; they show the new value on return.
      await page.getByRole('button', { name: 'Cartes' }).click();
      let montre = '';
      await attendreQue(async () => (montre = await texteValeur(carte(page, 'Kick'), 'quantite')) === '0 %', 'carte de Kick à 0 %')
        .catch((e) => { throw new Error(e.message + ' (montre « ' + montre + ' »)'); });

      await page.setViewportSize({ width: 800, height: 900 });
      await page.screenshot({ path: path.join(captures, 'page-16-membres-etroite.png') });
      assert.deepStrictEqual(consoles.filter((c) => /Content Security Policy|Refused/.test(c)), []);
    });
  } finally {
    await contexte.fermer().catch(() => {});
    attaque.close();
    await chef.arreter().catch(() => {});
    await banc.fermer().catch(() => {});
  }
}

principal()
  .catch(() => {})
  .finally(() => {
    console.log(reussis + ' passed, ' + rates + ' failed');
    process.exit(rates === 0 && reussis > 0 ? 0 : 1);
  });
