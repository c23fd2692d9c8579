// The demo user opens Cuentas por cobrar > Consultas > Cuentas por cobrar,
// finds a customer by code, reads its summary (what is due with its late
// charge, what is not yet due), goes down to the instalments of its invoice
// and writes a follow-up note for it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, control, idle, toMenu, demoSql } from '../lib.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

test('a customer is found, its summary read, its instalments shown and a note written', async () => {
  demoSql(`insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_debito_credito, tdo_afecta_cxc, tdo_estado)
             values ('01', 'CQF', 'Factura consulta e2e', 'FT', 'D', 'S', 'A');
           insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_apellidos) values ('01', 'E2EQ', 'Luis', 'Consulta');
           update parametros_cxc set par_cargos_auto = 'S', par_cargos = 10, par_cargos_gracia = 0,
               cargo_acumulativo = 'N', cargo_base_ultimo_pago = 'N' where cia_codigo = '01';
           insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item, pag_codigo, clt_codigo,
               cxc_fecha, cxc_fecha_vence, cxc_monto_original, cxc_monto_pagado, cxc_balance, cxc_estado, cxc_autorizada)
             values ('01', '01', 'CQF', 91, 1, '01', 'E2EQ', date('now', '-40 days'), date('now', '-1 day'), 200, 0, 200, 'A', 'S'),
                    ('01', '01', 'CQF', 91, 2, '02', 'E2EQ', date('now', '-40 days'), date('now', '+29 days'), 300, 0, 300, 'A', 'S');`);
  const cargosAntes = demoSql("select count(*) from parametros_cxc where cia_codigo = '01'");
  if (cargosAntes === '0')
    demoSql(`insert into parametros_cxc (cia_codigo, par_cargos_auto, par_cargos, par_cargos_gracia, cargo_acumulativo, cargo_base_ultimo_pago)
               values ('01', 'S', 10, 0, 'N', 'N')`);
  const page = await toMenu(browser);

  await page.locator('.tree-row', { has: page.locator('.tree-text b', { hasText: /^Cuentas por cobrar$/ }) }).click();
  await page.locator('.tree-row:visible', { has: page.locator('.tree-text b', { hasText: /^Consultas$/ }) }).first().click();
  await page.locator('.tree-text:visible:not(:has(b))', { hasText: /^Cuentas por cobrar$/ }).first().click();
  const form = control(page, 'fconsultacuentasporcobrar');
  await form.waitFor();
  await idle(page);

  await form.locator('[data-name="chkseguimiento"] input').uncheck();
  await form.locator('[data-name="editcodigocliente"] input').fill('E2EQ');
  await form.locator('[data-name="btnbuscar"]').click();
  await idle(page);
  // The search folds the filter and the customers come up under its bar;
  // unfolded again, the filter pushes them back down rather than cover them.
  const gap = async () => {
    const filtro = await form.locator('[data-name="pnlfiltro"]').boundingBox();
    const lista = await form.locator('[data-name="gridclientes"]').boundingBox();
    return { filtro: Math.round(filtro.height), gap: Math.round(lista.y - (filtro.y + filtro.height)) };
  };
  const folded = await gap();
  // Sizes as drawn: the window may be scaled down to fit the page.
  assert.ok(folded.filtro < 40 && folded.gap >= 0 && folded.gap < 10, JSON.stringify(folded));
  await form.locator('[data-name="pnlfiltro"] .panel-fold').click();
  await idle(page);
  const unfolded = await gap();
  assert.ok(unfolded.filtro > 4 * folded.filtro && unfolded.gap >= 0 && unfolded.gap < 10, JSON.stringify(unfolded));
  await form.locator('[data-name="gridclientes"] tbody tr', { hasText: 'E2EQ' }).click();
  await idle(page);
  const value = (name) => form.locator(`[data-name="${name}"] input`).inputValue();
  assert.equal(await value('editmontovencido'), '200.00');
  assert.equal(await value('editmontonovencido'), '300.00');
  assert.equal(await value('editmora'), '20.00');
  assert.equal(await value('editmontoapagar'), '220.00');
  assert.equal(await value('editcuotaspendientes'), '2');

  const frame = form.locator('[data-name="framecuentasporcobrar"]');
  await frame.locator('.tabs > .tab', { hasText: 'Facturas' }).click();
  await idle(page);
  await frame.locator('[data-name="framecuentasporcobrar.gridfacturas"] tbody tr', { hasText: '91' }).click();
  await idle(page);
  await frame.locator('.tabs > .tab', { hasText: 'Cuotas' }).click();
  await idle(page);
  const cuotas = frame.locator('[data-name="framecuentasporcobrar.gridcuotas"] tbody tr');
  await cuotas.first().waitFor();
  assert.equal(await cuotas.count(), 2);
  assert.match(await cuotas.first().textContent(), /220\.00/);

  await form.locator('[data-name="btnvernota"]').click();
  await idle(page);
  await form.locator('[data-name="framenotas.framenavegador.btnnuevo"]').click();
  await idle(page);
  await form.locator('[data-name="framenotas.dbeditncl_comentario"] input').fill('pagará el día 30');
  await form.locator('[data-name="framenotas.framenavegador.btnguardar"]').click();
  await idle(page);
  assert.equal(demoSql("select cia_codigo || '|' || clt_codigo || '|' || ncl_estado from nota_cliente where ncl_comentario = 'pagará el día 30'"),
    '01|E2EQ|A');
});

// The default search over more customers than the browser is sent at once:
// scrolling to the end of the list brings the last ones, which the first
// answer did not carry, and the last one picked shows its summary.
test('the default search lists every overdue customer and scrolling brings the rest', async () => {
  demoSql(`insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_debito_credito, tdo_afecta_cxc, tdo_estado)
             select '01', 'CQV', 'Factura ventana e2e', 'FT', 'D', 'S', 'A'
              where not exists (select 1 from tipos_documentos where cia_codigo = '01' and tdo_codigo = 'CQV');
           with recursive n(i) as (select 0 union all select i + 1 from n where i < 399)
           insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_apellidos)
             select '01', 'ZZW' || substr('000' || i, -4), 'Ventana ' || i, 'Consulta' from n;
           with recursive n(i) as (select 0 union all select i + 1 from n where i < 399)
           insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item, pag_codigo, clt_codigo,
               cxc_fecha, cxc_fecha_vence, cxc_monto_original, cxc_monto_pagado, cxc_balance, cxc_estado, cxc_autorizada)
             select '01', '01', 'CQV', 5000 + i, 1, '01', 'ZZW' || substr('000' || i, -4), date('now', '-40 days'),
                    date('now', '-10 days'), 100, 0, 100, 'A', 'S' from n;`);
  const listed = Number(demoSql(`select count(distinct clt_codigo) from transacciones_cxc t
      where cia_codigo = '01' and clt_codigo like 'ZZW%' and cxc_balance > 0.5`));
  assert.equal(listed, 400);
  const page = await toMenu(browser);
  await page.locator('.tree-row', { has: page.locator('.tree-text b', { hasText: /^Cuentas por cobrar$/ }) }).click();
  await page.locator('.tree-row:visible', { has: page.locator('.tree-text b', { hasText: /^Consultas$/ }) }).first().click();
  await page.locator('.tree-text:visible:not(:has(b))', { hasText: /^Cuentas por cobrar$/ }).first().click();
  const form = control(page, 'fconsultacuentasporcobrar');
  await form.waitFor();
  await idle(page);

  assert.ok(await form.locator('[data-name="chkseguimiento"] input').isChecked());
  await form.locator('[data-name="btnbuscar"]').click();
  await idle(page);
  const grid = form.locator('[data-name="gridclientes"]');
  const rows = grid.locator('tbody tr[data-row]');
  await rows.first().waitFor();
  const held = await rows.count();
  assert.ok(held < listed, `the first answer carried ${held} rows of at least ${listed}`);
  const last = grid.locator('tbody tr', { hasText: 'ZZW0399' });
  assert.equal(await last.count(), 0);

  await grid.locator('.dbgrid-scroll').evaluate((s) => { s.scrollTop = s.scrollHeight; });
  await last.waitFor();
  await idle(page);
  await last.click();
  await idle(page);
  const value = (name) => form.locator(`[data-name="${name}"] input`).inputValue();
  assert.equal(await value('editmontovencido'), '100.00');
  assert.equal(await value('editcuotasvencidas'), '1');
});
