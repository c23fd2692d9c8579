// The demo user opens "Productos y servicios" from the inventory menu, creates
// an article picking its unit and line from their pick lists (the line's only
// sub-line and the only brand and model come by themselves), saves, and sees the code it was given;
// then finds another article through the search beside the code.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { launch, control, idle, toMenu } from '../lib.mjs';

const DATA = process.env.BALEMO_APP_DATA;

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

const sql = (q) => execFileSync('sqlite3', [join(DATA, 'empresa_demo.db'), q]).toString().trim();

test('an article is created with a line picked from its list and shows its code', async () => {
  sql(`update usuarios set usr_crea_articulo = 'S', usr_modifica_articulo = 'S' where usr_codigo = 'DEMO';
       insert into unidades_medidas (unm_codigo, unm_descripcion) values ('E2U', 'Unidad e2e');
       insert into lineas (cia_codigo, lin_codigo, lin_descripcion) values ('01', 'E2A', 'Ferreteria'), ('01', 'E2B', 'Pinturas');
       insert into sublineas (cia_codigo, lin_codigo, sbl_codigo, sbl_descripcion) values ('01', 'E2B', 'E2S', 'Esmaltes');
       insert into marcas (cia_codigo, mar_codigo, mar_descripcion) values ('01', 'E2M', 'Acme');
       insert into modelos (cia_codigo, mar_codigo, mod_codigo, mod_descripcion) values ('01', 'E2M', 'E2O', 'Estandar');
       insert into secuencias (cia_codigo, sec_codigo, sec_ultimo) values ('01', 'ART', 41);`);
  const page = await toMenu(browser);
  await page.locator('.tree-row', { has: page.locator('.tree-text b', { hasText: /^Inventario$/ }) }).click();
  await page.locator('.tree-row', { has: page.locator('.tree-text b', { hasText: /^Definición$/ }) }).first().click();
  await page.locator('.tree-text:visible', { hasText: /^Productos y servicios$/ }).first().click();
  const form = control(page, 'farticulos');
  await form.waitFor();
  await idle(page);
  await form.locator('[data-name="framenavegador1.btnnuevo"]').click();
  await idle(page);
  // A list of one active row gives its row by itself; otherwise it is picked.
  const pick = async (button, frame, text) => {
    await form.locator(`[data-name="${button}"]`).click();
    await idle(page);
    await form.locator(`[data-name="${frame}.UniDBGrid1"] tbody tr`, { hasText: text }).dblclick();
    await idle(page);
  };
  if (sql("select count(*) from unidades_medidas where unm_estado = 'A'") !== '1') await pick('btnunidad', 'frameunm', 'Unidad e2e');
  await pick('btnlinea', 'framelineas', 'Pinturas');
  if (sql("select count(*) from marcas where cia_codigo = '01' and mar_estado = 'A'") !== '1') await pick('btnmarca', 'framemarca', 'Acme');
  await form.locator('[data-name="framenavegador1.btnguardar"]').click();
  await idle(page);
  assert.equal(await page.locator('.dlg').count(), 0, await page.locator('.dlg').allTextContents().then((t) => t.join(' / ')));
  assert.equal(await form.locator('[data-name="dbCodigo"] input').inputValue(), '42');
  assert.equal(sql("select lin_codigo || '|' || sbl_codigo || '|' || art_descripcion from articulos where art_codigo = '42'"),
    'E2B|E2S|Pinturas Esmaltes Acme');

  // The search beside the code shows another article, found by its description.
  sql(`insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, art_estado)
       values ('01', '01', 'E2E-BUS', 'Martillo buscado', 'MB-1', 'I');`);
  await form.locator('[data-name="btnarticulo"]').click();
  await idle(page);
  const search = form.locator('[data-name="framearticulos"]');
  await search.locator('[data-name="framearticulos.editbuscar"] input').fill('Martillo buscado');
  await search.locator('[data-name="framearticulos.editbuscar"] input').press('Tab');
  await idle(page);
  await search.locator('[data-name="framearticulos.UniDBGrid1"] tbody tr', { hasText: 'Martillo buscado' }).click();
  await idle(page);
  await search.locator('[data-name="framearticulos.UniButton2"]').click();
  await idle(page);
  assert.equal(await search.isVisible(), false);
  assert.equal(await form.locator('[data-name="dbCodigo"] input').inputValue(), 'E2E-BUS');
  assert.match(await form.locator('[data-name="btnestado"]').innerText(), /Activar/);
  await page.close();
});
