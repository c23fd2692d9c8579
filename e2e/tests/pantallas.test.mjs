// Every command of the main menu that opens a form, at the two usual laptop
// screens: the window fits the page and its buttons and fields, toolbar and
// confirm buttons included, show without scrolling when it opens. A form
// with a problem leaves its screenshot in the folder the test prints; with
// BALEMO_SHOTS set, every form does, in that folder.
import { test, describe, it, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { launch, toMenu, idle, openItem } from '../lib.mjs';
import { isoDates, layoutProblems, shortGrids, windowNames } from '../layoutcheck.mjs';

const SHOTS = process.env.BALEMO_SHOTS || join(tmpdir(), 'balemo-e2e-shots');
// With BALEMO_SWEEP_ONLY set, the sweep opens only the commands whose menu
// path it matches (a regular expression): to look at one form again.
const ONLY = process.env.BALEMO_SWEEP_ONLY ? new RegExp(process.env.BALEMO_SWEEP_ONLY) : null;
const EVERY_SHOT = !!process.env.BALEMO_SHOTS;

// Unfolds every branch of the menu tree; the leaves in display order with
// the captions of their headers.
async function leaves(page) {
  for (;;) {
    const closed = page.locator('.tree-row.parent:has(.tree-caret:not(.open)) .tree-caret');
    if ((await closed.count()) === 0) break;
    await closed.first().click();
  }
  return page.evaluate(() => [...document.querySelectorAll('[data-name="TreeViewmenu"] .tree-row:not(.parent)')]
    .map((r) => {
      const path = [];
      for (let li = r.parentElement; li; li = li.parentElement?.closest('li')) {
        path.unshift(li.querySelector(':scope > .tree-row .tree-text').textContent.trim());
      }
      return { id: r.dataset.id, path: path.join(' > ') };
    }));
}

const slug = (s) => s.normalize('NFD').replace(/[\u0300-\u036f]/g, '').replace(/[^A-Za-z0-9]+/g, '-').replace(/^-|-$/g, '');

// Closes every window over the menu, agreeing to what a form asks on closing.
async function closeAll(page) {
  for (let i = 0; i < 20; i++) {
    await idle(page);
    const dlg = page.locator('.dlg');
    if (await dlg.count()) {
      await dlg.getByRole('button').first().click();
      continue;
    }
    const open = await windowNames(page);
    if (open.length === 0) return;
    const top = await page.evaluate(() => {
      let best = null, z = -1;
      for (const l of document.querySelectorAll('.win-layer')) {
        const w = l.querySelector(':scope > .win:not(.maximized.bare)');
        if (w && +l.style.zIndex > z) { z = +l.style.zIndex; best = w.dataset.name; }
      }
      return best;
    });
    // A window without a title bar closes by its own "Cerrar".
    const win = page.locator(`.win[data-name="${top}"]`);
    const close = win.locator(':scope > .win-title .win-close');
    if (await close.isVisible()) await close.click();
    else await win.getByRole('button', { name: 'Cerrar', exact: true }).first().click();
  }
  assert.fail('the windows would not close: ' + (await windowNames(page)).join(', '));
}

// Clicks the command of the menu tree; false when it opens nothing (not
// available yet).
async function runCommand(page, item) {
  const row = page.locator(`[data-name="TreeViewmenu"] .tree-row[data-id="${item.id}"]`);
  if (!(await row.isVisible())) {
    // A command that folds the menu away: unfold it.
    await page.locator('[data-name="pnlmenu"] .panel-fold').click();
    await leaves(page);
  }
  await row.click();
  await idle(page);
  const dlg = page.locator('.dlg');
  if (await dlg.count()) {
    const text = await dlg.locator('.dlg-text').textContent();
    if (/Opción no disponible todavía/.test(text)) {
      await dlg.getByRole('button').first().click();
      await idle(page);
      return false;
    }
  }
  return true;
}

// Answers what a click said, if anything: true when it said something.
async function dismiss(page) {
  await idle(page);
  const dlg = page.locator('.dlg');
  if (!(await dlg.count())) return false;
  await dlg.getByRole('button').first().click();
  await idle(page);
  return true;
}

// What a window shows on request: the pages of its page controls and the
// panels and searches its buttons open (a button whose only work is to show
// one, a "Más" or a search, carries the class opens-panel, and so is pressed
// without changing data). A step is a tab (its page control and place) or a
// button, by name; a state is the steps that lead to it.
async function requests(page, form) {
  return page.evaluate((form) => {
    const win = document.querySelector(`.win[data-name="${form}"]`);
    if (!win) return [];
    const shown = (e) => e.offsetParent !== null && !e.closest('.inactive') && !e.closest('.folded > .panel-body');
    const out = [];
    for (const t of win.querySelectorAll('.win-body .tabs > .tab:not(.active)')) {
      const pages = t.closest('[data-name]');
      const index = [...t.parentElement.children].indexOf(t);
      if (shown(t)) out.push({ tab: t.textContent, index, pages: pages.dataset.name });
    }
    for (const b of win.querySelectorAll('.win-body button.opens-panel')) {
      if (shown(b) && !b.disabled) out.push({ button: b.closest('[data-name]').dataset.name });
    }
    return out;
  }, form);
}

// Takes a step in the window; false when it cannot be taken there (the tab
// or button is hidden, disabled or under a panel the form kept open from
// before) or when it answers with a message.
async function take(page, form, step) {
  const win = page.locator(`.win[data-name="${form}"]`);
  const target = step.tab
    ? win.locator(`[data-name="${step.pages}"] > .tabs > .tab`).nth(step.index)
    : win.locator(`[data-name="${step.button}"]`).first();
  if (!(await target.isVisible()) || !(await target.isEnabled())) return false;
  // The tab a state took before stays where it is.
  if (step.tab && (await target.evaluate((t) => t.classList.contains('active')))) return true;
  try {
    await target.click({ timeout: 2000 });
  } catch {
    return false;
  }
  return !(await dismiss(page));
}

const label = (steps) => steps.map((s) => (s.tab ? `tab "${s.tab}"` : s.button)).join(' > ');

// The problems of the windows open now, each named by the command and the steps.
async function check(page, where, open) {
  const problems = [];
  for (const name of open) {
    for (const p of await layoutProblems(page, name)) problems.push(`${where} (${name}): ${p}`);
    for (const p of await shortGrids(page, name)) problems.push(`${where} (${name}): ${p}`);
    for (const p of await isoDates(page, name)) problems.push(`${where} (${name}): ${p}`);
  }
  return problems;
}

// Opens each command, then every page and panel its window shows on request
// (a button that opens one is pressed in a fresh window, as its user would
// from the form as it opens or from the page it is on), and returns what it
// found: the forms and states checked and the problems.
async function sweep(browser, screen, mine = () => true) {
  const dir = join(SHOTS, `${screen.width}x${screen.height}`);
  mkdirSync(dir, { recursive: true });
  const page = await toMenu(browser);
  const items = await leaves(page);
  const forms = [];
  const problems = [];
  let states = 0;
  const shot = async (where, before) => {
    if (EVERY_SHOT || problems.length > before)
      await page.screenshot({ path: join(dir, `${String(forms.length).padStart(3, '0')}-${String(states).padStart(4, '0')}-${slug(where)}.png`) });
  };
  for (const [i, item] of items.entries()) {
    // "Salir" ends the session.
    if (!mine(i) || /(^| > )Salir$/.test(item.path) || (ONLY && !ONLY.test(item.path))) continue;
    if (!(await runCommand(page, item))) continue;
    const open = await windowNames(page);
    let before = problems.length;
    for (const name of open) forms.push(`${item.path} (${name})`);
    problems.push(...(await check(page, item.path, open)));
    if (open.length) await shot(item.path, before);
    // Breadth first over the states of the window on top; a tab is taken
    // where it is, a button from a fresh window.
    const form = open[open.length - 1];
    const seen = new Set();
    const queue = [];
    const enqueue = (steps, found) => {
      for (const step of found) {
        const key = step.tab ? `${step.pages}/${step.index}` : step.button;
        if (seen.has(key)) continue;
        seen.add(key);
        queue.push([...steps, step]);
      }
    };
    if (form) enqueue([], await requests(page, form));
    // A tab is taken in the window as it stands (the tabs before it again,
    // which keeps an active one as it is); a button from a fresh window.
    let opened = false;  // a panel is open in the window as it stands
    while (queue.length) {
      const steps = queue.shift();
      if (opened || steps.some((s) => s.button)) {
        await closeAll(page);
        if (!(await runCommand(page, item))) break;
      }
      let ok = true;
      for (const s of steps) if (!(ok = await take(page, form, s))) break;
      if (!ok && !opened && !steps.some((s) => s.button)) {
        // A tab of a page the window does not show now: from a fresh window.
        await closeAll(page);
        if (!(await runCommand(page, item))) break;
        for (const s of steps) if (!(ok = await take(page, form, s))) break;
      }
      opened = steps.some((s) => s.button);
      if (!ok) continue;
      states++;
      const where = `${item.path} > ${label(steps)}`;
      before = problems.length;
      problems.push(...(await check(page, where, await windowNames(page))));
      await shot(where, before);
      enqueue(steps, await requests(page, form));
    }
    await closeAll(page);
  }
  await page.close();
  return { forms, states, problems, dir };
}

let browser;
after(async () => { if (browser) await browser.close(); });

// Each screen's sweep shares the commands out among browsers of its own (a
// session each), and the two screens run side by side: a few minutes in all.
const PARTS = 2;
describe('the menu sweep', { concurrency: 2 }, () => {
  for (const screen of [{ width: 1366, height: 768 }, { width: 1280, height: 720 }]) {
    it(`every form the menu opens, and every page and panel it shows on request, shows whole at ${screen.width}×${screen.height}`, async () => {
      const started = Date.now();
      const parts = await Promise.all([...Array(PARTS).keys()].map(async (part) => {
        const own = await launch({ viewport: screen });
        try {
          return await sweep(own, screen, (i) => i % PARTS === part);
        } finally {
          await own.close();
        }
      }));
      const forms = parts.flatMap((r) => r.forms), problems = parts.flatMap((r) => r.problems);
      const states = parts.reduce((n, r) => n + r.states, 0);
      console.log(`${forms.length} forms and ${states} pages and panels checked at ${screen.width}×${screen.height}` +
        ` in ${Math.round((Date.now() - started) / 1000)} s` +
        (EVERY_SHOT || problems.length ? `; screenshots in ${parts[0].dir}` : ''));
      assert.ok(forms.length > 0);
      assert.ok(states > 0);
      assert.deepEqual(problems, []);
    });
  }
});

// What a form shows only on request, a page of its tabs or a panel of more
// choices, shows whole too, over what it covers and with room for its rows.
test('the pages and panels shown on request fit at 1280×720', async () => {
  if (browser) await browser.close();
  browser = await launch({ viewport: { width: 1280, height: 720 } });
  const page = await toMenu(browser);
  const cases = [
    { branch: 'Autorizaciones', item: 'Ordenes de compras', form: 'fautorizacionordenesdecompras',
      search: true, tab: 'Datos de la orden', grid: 'griddetalle' },
    { branch: 'Autorizaciones', item: 'Compras', form: 'fautorizaciontransaccionesinventario',
      search: true, tab: 'Información de la transacción', grid: 'griddetalle' },
    { branch: 'Autorizaciones', item: 'Acuerdos - reclasificación de cxc', form: 'fautorizacionacuerdosdepago',
      search: true, tab: 'Datos de la transacción', grid: 'griddetalle' },
    { branch: 'Autorizaciones', item: 'Solicitudes de créditos', form: 'fautorizacionsolicitudesdecreditos',
      tab: 'Datos de la solicitud de crédito' },
    { branch: 'Estadísticas', item: 'Ventas', form: 'fconsultaestadisticasdeventas',
      button: 'fframeestadisticasventas1.UniButton4', close: 'fframeestadisticasventas1.UniButton6' },
  ];
  const problems = [];
  for (const c of cases) {
    await openItem(page, c.branch, c.item);
    const form = page.locator(`.win[data-name="${c.form}"]`);
    await form.waitFor();
    await idle(page);
    if (c.search) {
      await form.locator('[data-name="dtpinicio"] input[type=text]').fill('01/01/2000');
      await form.locator('[data-name="dtpfin"] input[type=text]').fill('31/12/2099');
      await form.locator('[data-name="UniSpeedButton1"]').click();
      await idle(page);
      if (await page.locator('.dlg').count()) await page.locator('.dlg').getByRole('button').first().click();
      await idle(page);
    }
    if (c.tab) await form.locator('.tabs > .tab', { hasText: c.tab }).click();
    if (c.button) await form.locator(`[data-name="${c.button}"]`).click();
    await idle(page);
    for (const p of await layoutProblems(page, c.form)) problems.push(`${c.item} (${c.form}): ${p}`);
    if (c.grid) {
      const box = await form.locator(`[data-name="${c.grid}"]`).boundingBox();
      if (!box || box.height < 120) problems.push(`${c.item}: ${c.grid} is ${box?.height ?? 0} px tall`);
    }
    // What was opened over the grid takes the click, not the grid under it.
    if (c.close) {
      try {
        await form.locator(`[data-name="${c.close}"]`).click({ timeout: 3000 });
      } catch {
        problems.push(`${c.item}: ${c.close} cannot be clicked`);
      }
      await idle(page);
    }
    await closeAll(page);
  }
  await page.close();
  assert.deepEqual(problems, []);
});

// The searches a report's filter opens for a customer or a supplier, and the
// requisitions an order is drawn from, cover the form they fill in on a
// background of their own and show whole: nothing of the form shows through
// them, and their buttons are within reach.
test('the customer, supplier and requisition searches show whole over their forms at 1280×720', async () => {
  if (browser) await browser.close();
  browser = await launch({ viewport: { width: 1280, height: 720 } });
  const page = await toMenu(browser);
  const cases = [
    { branches: ['Cuentas por cobrar', 'Reportes'], item: 'Antiguedad de saldos', form: 'fr_antiguedadsaldoscxc',
      button: 'frafiltrotrs.btncliente', search: 'frafiltrotrs.fracliente', close: 'frafiltrotrs.fracliente.unibutton1' },
    { branches: ['Cuentas por cobrar', 'Reportes'], item: 'Recibos de cobradores', form: 'fr_recibosdecobradores',
      button: 'frafiltrotrs.UniButton4', search: 'frafiltrotrs.fracobrador', close: 'frafiltrotrs.fracobrador.unibutton1' },
    { branches: ['Compras'], item: 'Pedido sugerido', form: 'fpedidosugerido',
      button: 'btnsuplidor', search: 'framesuplidor', close: 'framesuplidor.unibutton1' },
    { branches: ['Compras'], item: 'Ordenes de compras', form: 'fordenesdecompras',
      button: 'UniButton1', search: 'framerequisiciones', close: 'framerequisiciones.UniButton3' },
  ];
  const problems = [];
  for (const c of cases) {
    let scope = page.locator('[data-name="TreeViewmenu"]');
    for (const b of c.branches) {
      const li = scope.locator(`xpath=.//li[div[contains(@class, "tree-row")]//b[normalize-space() = "${b}"]]`).first();
      const child = li.locator('xpath=./ul');
      if (!(await child.count()) || !(await child.first().isVisible()))
        await li.locator('xpath=./div[contains(@class, "tree-row")]').click();
      scope = li;
    }
    await scope.locator('.tree-text:not(:has(b))', { hasText: new RegExp(`^${c.item}$`) }).first().click();
    const form = page.locator(`.win[data-name="${c.form}"]`);
    await form.waitFor();
    await idle(page);
    await form.locator(`[data-name="${c.button}"]`).click();
    await idle(page);
    const search = form.locator(`[data-name="${c.search}"]`);
    await search.waitFor();
    for (const p of await layoutProblems(page, c.form)) problems.push(`${c.item} (${c.form}): ${p}`);
    const background = await search.evaluate((e) => getComputedStyle(e).backgroundColor);
    if (background === 'rgba(0, 0, 0, 0)') problems.push(`${c.item}: ${c.search} has no background`);
    // The search is on top: its own button takes the click and hides it.
    try {
      await form.locator(`[data-name="${c.close}"]`).click({ timeout: 3000 });
      await idle(page);
      if (await search.isVisible()) problems.push(`${c.item}: ${c.close} leaves ${c.search} open`);
    } catch {
      problems.push(`${c.item}: ${c.close} cannot be clicked`);
    }
    await closeAll(page);
  }
  await page.close();
  assert.deepEqual(problems, []);
});
