// The demo user opens "Ofertas" from the inventory menu, shows an article,
// generates its offer for today, sees it in the grid and prints the offers
// of the period into the PDF preview.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { launch, control, idle, toMenu, APP } from '../lib.mjs';

const DATA = process.env.BALEMO_APP_DATA;

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

const sql = (q) => execFileSync('sqlite3', [join(DATA, 'empresa_demo.db'), q]).toString().trim();

test('an offer is generated for an article and the offers report opens in the preview', async () => {
  sql(`insert into lineas (cia_codigo, lin_codigo, lin_descripcion) values ('01', 'E2OL', 'Pinturas e2e');
       insert into sublineas (cia_codigo, lin_codigo, sbl_codigo, sbl_descripcion) values ('01', 'E2OL', 'E2OS', 'Brochas e2e');
       insert into marcas (cia_codigo, mar_codigo, mar_descripcion) values ('01', 'E2OM', 'Marca e2e');
       insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, lin_codigo, sbl_codigo, mar_codigo, art_precio)
       values ('01', '01', 'E2OF', 'Brocha e2e', 'E2OL', 'E2OS', 'E2OM', 125);`);
  const page = await toMenu(browser);
  await page.locator('.tree-row', { has: page.locator('.tree-text b', { hasText: /^Inventario$/ }) }).click();
  await page.locator('.tree-row', { has: page.locator('.tree-text b', { hasText: /^Definición$/ }) }).first().click();
  await page.locator('.tree-text:visible', { hasText: /^Ofertas$/ }).first().click();
  const form = control(page, 'fofertas');
  await form.waitFor();
  await idle(page);
  await form.locator('[data-name="editart_codigo"] input').fill('E2OF');
  await form.locator('[data-name="editart_codigo"] input').press('Tab');
  await idle(page);
  assert.equal(await form.locator('[data-name="editart_descripcion"] input').inputValue(), 'Brocha e2e');

  await form.locator('[data-name="btngenerar"]').click();
  await idle(page);
  await form.locator('[data-name="frameaceptarcancelar.btnAceptar"]').click();
  const dlg = page.locator('.dlg');
  await dlg.waitFor();
  assert.equal(await dlg.locator('.dlg-text').textContent(), 'proceso terminado');
  await dlg.getByRole('button').first().click();
  await dlg.waitFor({ state: 'detached' });
  assert.equal(sql("select count(*) || '|' || printf('%.2f', precio) || '|' || printf('%.2f', porciento_descuento) from oferta_articulo where art_codigo = 'E2OF'"),
    '1|125.00|99.99');
  await form.locator('[data-name="grdofertas"]', { hasText: '99.99' }).waitFor();

  await form.locator('[data-name="btnimprimir"]').click();
  const frame = control(page, 'pdfframe').locator('iframe');
  await frame.waitFor();
  await page.waitForFunction(() => /\.pdf$/.test(
    document.querySelector('[data-name="pdfframe"] iframe')?.getAttribute('src') || ''));
  const res = await page.request.get(new URL(await frame.getAttribute('src'), APP).href);
  assert.equal(res.status(), 200);
  assert.equal((await res.body()).subarray(0, 5).toString(), '%PDF-');
  await page.close();
});
