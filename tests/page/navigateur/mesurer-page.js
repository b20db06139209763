// Measures the leader's page with 16 instances and 3 pages open: the time from a change made in a
// host to its display on each page (median, 99th percentile), and the leader's processor time over
// 60 s while every instance changes a parameter four times a second, with the front page's frame
// times meanwhile and the leader's peak memory. Same environment as test-page.js;
// MARELO_DUREE_CPU_S changes the CPU window, MARELO_PAGES the number of pages (0: the leader's cost
// without them), MARELO_MEMBRES the number of instances, MARELO_AGITATION_MS how often each changes
// during the CPU window; MARELO_PERF_STAT=1 counts the leader's instructions, wake-ups and task
// clock over the same window with perf stat, figures that the machine's other load disturbs far less
// than processor time. Each page's own work over the window is printed too (the time its main thread
// spent in tasks, scripts, layout and style, from the browser's counters): it tells where the frames
// went, though on a busy machine these times stretch with the rest. Prints a summary; no pass or fail.
'use strict';

const fs = require('fs');
const { spawn } = require('child_process');
const { lancerBanc, lancerChef, lancerChromium, attendre, attendreQue } = require('./outils');

const portEssai = Number(process.env.MARELO_PORT_ESSAI || 27100);
const dureeCpu = Number(process.env.MARELO_DUREE_CPU_S || 60);
const nombreChangements = Number(process.env.MARELO_CHANGEMENTS || 100);
const nombrePages = Number(process.env.MARELO_PAGES || 3);
const nombreMembres = Number(process.env.MARELO_MEMBRES || 16);
const agitation = Number(process.env.MARELO_AGITATION_MS || 250);

// perf stat on a process until arreter() is called; resolves to its counters, one "name value" a line.
function compterPerf(pid) {
  const perf = spawn('perf', ['stat', '-x', ',', '-e', 'task-clock,instructions:u,context-switches,cpu-migrations', '-p', String(pid)],
    { stdio: ['ignore', 'ignore', 'pipe'] });
  let sortie = '';
  perf.stderr.on('data', (d) => { sortie += d; });
  const fini = new Promise((ok) => perf.on('close', () => ok(sortie.split('\n').filter((l) => l.includes(','))
    .map((l) => { const c = l.split(','); return c[2] + ' ' + c[0] + (c[1] ? ' ' + c[1] : ''); }).join('\n'))));
  perf.on('error', () => {});
  return { arreter: () => { perf.kill('SIGINT'); return fini; } };
}

function memoireMax(pid) {
  const m = /VmHWM:\s+(\d+) kB/.exec(fs.readFileSync('/proc/' + pid + '/status', 'utf8'));
  return m ? Number(m[1]) / 1024 : 0;
}

function tempsProcesseur(pid) {
  // utime + stime, in clock ticks (100 per second on Linux).
  const champs = fs.readFileSync('/proc/' + pid + '/stat', 'utf8').split(') ')[1].split(' ');
  return (Number(champs[11]) + Number(champs[12])) / 100;
}

const quantile = (tries, q) => tries[Math.min(tries.length - 1, Math.floor(q * tries.length))];

async function principal() {
  const banc = await lancerBanc(portEssai);
  const chef = await lancerChef(portEssai, 0);
  chef.stdout.resume();
  const contexte = await lancerChromium();
  try {
    for (let i = 0; i < nombreMembres; i++) await banc.cmd({ cmd: 'ajouter', piste: 'Piste ' + (i + 1) });

    const pages = [];
    for (let i = 0; i < nombrePages; i++) {
      const page = await contexte.newPage();
      // The printed address opens the session once; the other pages share it.
      await page.goto(i === 0 ? chef.adresse : new URL(chef.adresse).origin + '/');
      await attendreQue(async () => (await page.locator('article.carte').count()) === nombreMembres, nombreMembres + ' cartes', 60000);
      // Every new value text of "seuil", with its rank and the time it reached the page.
      await page.evaluate(() => {
        window.journal = [];
        new MutationObserver((mutations) => {
          const t = Date.now();
          for (const m of mutations) {
            const o = m.target.nodeType === 1 ? m.target : m.target.parentNode;
            if (o && o.tagName === 'OUTPUT' && o.closest('.ligne[data-id="seuil"]')) {
              window.journal.push({ rang: Number(o.closest('article').dataset.rang), texte: o.textContent, t });
            }
          }
        }).observe(document.body, { subtree: true, childList: true, characterData: true });
      });
      pages.push(page);
    }
    const rangs = nombrePages === 0 ? {} : await pages[0].evaluate(() => Object.fromEntries([...document.querySelectorAll('article.carte')].map((c) => [c.querySelector('h3').textContent, Number(c.dataset.rang)])));

    const durees = [];
    for (let n = 0; n < (nombrePages ? nombreChangements : 0); n++) {
      const index = n % nombreMembres;
      const rang = rangs['Piste ' + (index + 1)];
      const debut = Date.now();
      await banc.cmd({ cmd: 'regler', index, parametre: 'seuil', valeur: (n % 50) / 50 + 0.01 });
      for (const page of pages) {
        const t = await attendreQue(() => page.evaluate(([r, d]) => {
          const e = window.journal.find((x) => x.rang === r && x.t >= d);
          return e ? e.t : 0;
        }, [rang, debut]), 'changement ' + n, 5000);
        durees.push(t - debut);
      }
      await attendre(50 + (n % 7) * 37); // not in step with the members' 250 ms checks
      for (const page of pages) await page.evaluate(() => { window.journal.length = 0; });
    }
    durees.sort((a, b) => a - b);
    if (durees.length) console.log('changement dans l’hôte -> page (' + durees.length + ' mesures, ' + nombreMembres + ' instances, ' + nombrePages + ' pages) : médiane '
      + quantile(durees, 0.5) + ' ms, 99e centile ' + quantile(durees, 0.99) + ' ms, min ' + durees[0] + ' ms, max '
      + durees[durees.length - 1] + ' ms');

    await banc.cmd({ cmd: 'agiter', ms: agitation });
    await attendre(2000);
    // The last page opened is the one in front: the browser slows the others' frames down.
    const devant = pages[pages.length - 1];
    if (pages.length) {
      await devant.evaluate(() => {
        window.images = [];
        let avant = performance.now();
        const suivre = (t) => { window.images.push(t - avant); avant = t; requestAnimationFrame(suivre); };
        requestAnimationFrame(suivre);
      });
    }
    const sessions = [];
    for (const page of pages) {
      const cdp = await contexte.newCDPSession(page);
      await cdp.send('Performance.enable');
      sessions.push(cdp);
    }
    const travail = async () => Promise.all(sessions.map(async (cdp) => Object.fromEntries(
      (await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]))));
    const travailAvant = await travail();
    const perf = process.env.MARELO_PERF_STAT ? compterPerf(chef.pid) : null;
    const avant = tempsProcesseur(chef.pid);
    const t0 = Date.now();
    await attendre(dureeCpu * 1000);
    const cpu = tempsProcesseur(chef.pid) - avant;
    const secondes = (Date.now() - t0) / 1000;
    if (perf) console.log('perf stat du chef sur la même fenêtre :\n' + await perf.arreter());
    const travailApres = await travail();
    travailApres.forEach((m, i) => {
      const parSeconde = (nom) => (1000 * (m[nom] - travailAvant[i][nom]) / secondes).toFixed(0);
      console.log('travail de la page ' + (i + 1) + (i === pages.length - 1 ? ' (au premier plan)' : '') + ', en ms par seconde : tâches '
        + parSeconde('TaskDuration') + ', scripts ' + parSeconde('ScriptDuration') + ', mise en page ' + parSeconde('LayoutDuration')
        + ', styles ' + parSeconde('RecalcStyleDuration'));
    });
    console.log('processeur du chef sur ' + secondes.toFixed(1) + ' s (' + nombreMembres + ' instances changeant toutes les ' + agitation + ' ms, ' + nombrePages + ' pages) : '
      + cpu.toFixed(2) + ' s, soit ' + (100 * cpu / secondes).toFixed(2) + ' % d’un cœur ; mémoire du chef au plus ' + memoireMax(chef.pid).toFixed(1) + ' Mo');
    if (pages.length) {
      const images = (await devant.evaluate(() => window.images)).slice(1).sort((a, b) => a - b);
      console.log('images de la page au premier plan (' + images.length + ') : médiane ' + quantile(images, 0.5).toFixed(1) + ' ms, 99e centile '
        + quantile(images, 0.99).toFixed(1) + ' ms, max ' + images[images.length - 1].toFixed(1) + ' ms');
    }
    await banc.cmd({ cmd: 'agiter', ms: 0 });
  } finally {
    await contexte.fermer().catch(() => {});
    await chef.arreter().catch(() => {});
    await banc.fermer().catch(() => {});
  }
}

principal().catch((e) => { console.error(e); process.exit(1); });
