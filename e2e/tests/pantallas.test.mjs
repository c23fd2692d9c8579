// Every command of the main menu that opens a form, at the two usual laptop
// screens: the window fits the page and its buttons and fields, toolbar and
// confirm buttons included, show without scrolling when it opens. A form
// with a problem leaves its screenshot in the folder the test prints; with
// BALEMO_SHOTS set, every form does, in that folder.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { launch, toMenu, idle, openItem } from '../lib.mjs';
import { layoutProblems, windowNames } from '../layoutcheck.mjs';

const SHOTS = process.env.BALEMO_SHOTS || join(tmpdir(), 'balemo-e2e-shots');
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

// Opens each command and returns what it found: the forms checked and the problems.
async function sweep(browser, screen) {
  const dir = join(SHOTS, `${screen.width}x${screen.height}`);
  mkdirSync(dir, { recursive: true });
  const page = await toMenu(browser);
  const items = await leaves(page);
  const forms = [];
  const problems = [];
  for (const item of items) {
    // "Salir" ends the session.
    if (/(^| > )Salir$/.test(item.path)) continue;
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
        continue;
      }
    }
    const open = await windowNames(page);
    const before = problems.length;
    for (const name of open) {
      forms.push(`${item.path} (${name})`);
      for (const p of await layoutProblems(page, name)) problems.push(`${item.path} (${name}): ${p}`);
    }
    if (open.length && (EVERY_SHOT || problems.length > before))
      await page.screenshot({ path: join(dir, `${String(forms.length).padStart(3, '0')}-${slug(item.path)}.png`) });
    await closeAll(page);
  }
  await page.close();
  return { forms, problems, dir };
}

let browser;
after(async () => { if (browser) await browser.close(); });

for (const screen of [{ width: 1366, height: 768 }, { width: 1280, height: 720 }]) {
  test(`every form the menu opens shows whole at ${screen.width}×${screen.height}`, async () => {
    if (browser) await browser.close();
    browser = await launch({ viewport: screen });
    const { forms, problems, dir } = await sweep(browser, screen);
    console.log(`${forms.length} forms checked at ${screen.width}×${screen.height}` +
      (EVERY_SHOT || problems.length ? `; screenshots in ${dir}` : ''));
    assert.ok(forms.length > 0);
    assert.deepEqual(problems, []);
  });
}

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
